#include "ui/views/http_request_view/url_params.hpp"

#include <utility>

#include "http_client/url_tools.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

NameValuePairs mirrored_query_pairs(std::string_view url) {
    // A pasted URL often ends in a line break, which must not become part of the last value.
    std::string cleaned = http::strip_url_blanks(url);
    auto query = url_query(cleaned);
    if (!query) return {};
    return parse_form_urlencoded(*query);
}

void set_url_and_mirror_query(HttpRequestView& tab, std::string url) {
    NameValuePairs pairs = mirrored_query_pairs(url);
    tab.url = std::move(url);
    if (!pairs.empty()) replace_key_value_rows(tab.params, pairs);
}

}  // namespace brimlet
