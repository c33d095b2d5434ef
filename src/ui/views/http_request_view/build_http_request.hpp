#pragma once

#include "data/http_request.hpp"
#include "data/result.hpp"

namespace brimlet {

struct HttpRequestView;

// Where the query of the built URL comes from.
enum class UrlQuerySource : unsigned char {
    // The URL's own query is mirrored by the parameter rows: it is left out and the rows stand for it.
    ParamRows,
    // The URL's query is no mirrored one (for instance a URL that starts with a placeholder): kept as typed.
    UrlText,
};

// The query source of a URL text as the editor treats it.
UrlQuerySource url_query_source(const std::string& url);

// The request the tab describes: the URL with its query rebuilt from the parameter rows (placed before any
// fragment), the header rows, the authorization, the body of the body mode, the settings and the auth.
// Fails only when the method text is rejected.
Result<HttpRequest> build_http_request(const HttpRequestView& tab);

// The same with the query source decided by the caller; a send decides on the URL before its variables are put in.
Result<HttpRequest> build_http_request(const HttpRequestView& tab, UrlQuerySource query_source);

}  // namespace brimlet
