#include "ui/views/http_request_view/url_params.hpp"

#include <utility>

#include "ui/views/http_request_view/request_document.hpp"

namespace brimlet {

NameValuePairs mirrored_query_pairs(std::string_view url) {
    // A pasted URL often ends in a line break, which must not become part of the last value.
    std::string cleaned = strip_url_blanks(url);
    auto query = url_query(cleaned);
    if (!query) return {};
    return parse_form_urlencoded(*query);
}

void set_url_and_mirror_query(RequestDocument& document, std::string url) {
    document.url = std::move(url);
    if (!is_absolute_url(strip_url_blanks(document.url))) return;
    const NameValuePairs pairs = mirrored_query_pairs(document.url);
    NameValuePairs keyed;
    for (const KeyValueRow& row : document.params.rows) {
        if (!row.key.empty()) keyed.emplace_back(row.key, row.value);
    }
    // Rows that already say the query keep their ids and secret marks.
    if (keyed == pairs) return;
    if (!pairs.empty()) {
        replace_key_value_rows(document.params, pairs);
        return;
    }
    // The query was taken out of the URL: its rows go with it, so nothing the URL no longer shows is sent.
    std::erase_if(document.params.rows, [](const KeyValueRow& row) { return !row.key.empty(); });
}

std::string query_from_rows(const std::vector<KeyValueRow>& rows) {
    std::string query;
    for (const auto& row : rows) {
        if (row.key.empty()) continue;
        if (!query.empty()) query += '&';
        query += percent_encode_component(row.key) + "=" + percent_encode_component(row.value);
    }
    return query;
}

void show_rows_query_in_url(RequestDocument& document) {
    if (!is_absolute_url(strip_url_blanks(document.url))) return;
    // The query is what lies between the first "?" and the fragment.
    const std::size_t hash = document.url.find('#');
    const std::size_t head_end = hash == std::string::npos ? document.url.size() : hash;
    const std::size_t question = document.url.substr(0, head_end).find('?');
    const std::size_t query_start = question == std::string::npos ? head_end : question;
    std::string query = query_from_rows(document.params.rows);
    document.url.replace(query_start, head_end - query_start, query.empty() ? std::string() : "?" + query);
}

}  // namespace brimlet
