#include "ui/views/http_request_view/url_params.hpp"

#include <utility>

#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

NameValuePairs mirrored_query_pairs(std::string_view url) {
    auto query = url_query(url);
    if (!query) return {};
    return parse_form_urlencoded(*query);
}

void set_url_and_mirror_query(HttpRequestView& tab, std::string url) {
    NameValuePairs pairs = mirrored_query_pairs(url);
    tab.url = std::move(url);
    if (!pairs.empty()) replace_key_value_rows(tab.params, pairs);
}

}  // namespace brimlet
