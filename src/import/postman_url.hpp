#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/postman.hpp"

namespace brimlet {

// A URL text cut where Postman cuts it: before the query, the query (without "?"), the fragment (without "#").
struct PostmanUrlPieces {
    std::string head;
    std::string query;
    std::string fragment;
    bool has_query = false;
    bool has_fragment = false;
};
PostmanUrlPieces split_postman_url(std::string_view url);

// The URL text of a URL object: `raw` as written when present, else the protocol, host labels, port, path segments
// and fragment put together (the query is not: it comes from the query parameters).
std::string postman_url_text(const PostmanUrl& url);

// The query text of the enabled parameters, as "key=value" joined with "&".
std::string postman_query_text(const std::vector<PostmanQueryParam>& query);

// The URL object of a URL text: `raw` with the protocol, host labels, port, path segments, query and fragment
// parsed out of it the way Postman does.
PostmanUrl postman_url_from_raw(std::string raw);

// Percent-encodes a query name or value, but leaves every {{placeholder}} as written so that it is still
// substituted when sent.
std::string encode_keeping_placeholders(std::string_view text);

}  // namespace brimlet
