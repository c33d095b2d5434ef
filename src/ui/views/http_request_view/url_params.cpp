#include "ui/views/http_request_view/url_params.hpp"

#include <utility>

#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

namespace {

// What a URL parser reads of a typed or pasted text: controls and spaces at both ends dropped, tabs and line
// breaks inside removed. A pasted URL often ends in a line break, which must not become part of the last value.
std::string parsed_url_text(std::string_view text) {
    auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    }
    return cleaned;
}

}  // namespace

NameValuePairs mirrored_query_pairs(std::string_view url) {
    std::string cleaned = parsed_url_text(url);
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
