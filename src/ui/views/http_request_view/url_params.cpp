/*
 * Keeps a request's URL text and its parameter rows saying the same query, in both directions.
 * From text to rows, the query is cut out, parsed into pairs, and the rows are touched only if
 * their keyed pairs differ. From rows to text, the query is rebuilt, reusing typed pieces that
 * still match a row, and written over the old range in the URL. Both directions find the query
 * through the same range function, so they agree on where it starts and ends.
 */
#include "ui/views/http_request_view/url_params.hpp"

#include <algorithm>
#include <utility>

#include "ui/views/http_request_view/request_document.hpp"

namespace brimlet {

NameValuePairs mirrored_query_pairs(std::string_view url) {
    // A pasted URL often ends in a line break, which must not become part of the last value.
    const std::string cleaned = strip_url_blanks(url);
    return parse_form_urlencoded(typed_query(cleaned));
}

void set_url_and_mirror_query(RequestDocument& document, std::string url) {
    document.url = std::move(url);
    // Parsed from document.url because `url` has been moved from by now.
    const NameValuePairs pairs = mirrored_query_pairs(document.url);
    // Rows that already say the query keep their ids and secret marks.
    if (keyed_pairs(document.params.rows) == pairs) return;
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
        // Skipped before the separator is added, so a keyless row leaves no stray "&": rows a=1,
        // an empty key and b=2 give "a=1&b=2".
        if (row.key.empty()) continue;
        if (!query.empty()) query += '&';
        query += percent_encode_component(row.key) + "=" + percent_encode_component(row.value);
    }
    return query;
}

namespace {

// Where the query lies in a URL text: from its "?" up to the fragment; an empty range at the fragment without one.
struct QueryRange {
    std::size_t start;
    std::size_t end;
};

QueryRange query_range(std::string_view url) {
    // find returns npos without a "#", which min turns into the text's length. Only the text
    // before the "#" is searched for "?", as a later one belongs to the fragment: "h/p?a=1#x?y"
    // gives 3 to 7, "h/p#x?y" gives 3 to 3.
    const std::size_t end = std::min(url.find('#'), url.size());
    const std::size_t question = url.substr(0, end).find('?');
    return {question == std::string_view::npos ? end : question, end};
}

}  // namespace

// The result points into `url`, so that text must outlive it; this is why mirrored_query_pairs
// keeps its cleaned copy in a named variable. A lone "?" at the end gives a range of one character
// and so an empty query, the same answer as no "?" at all.
std::string_view typed_query(std::string_view url) {
    const QueryRange range = query_range(url);
    return range.start == range.end ? std::string_view() : url.substr(range.start + 1, range.end - range.start - 1);
}

std::string query_keeping_typed(std::string_view typed_query, const std::vector<KeyValueRow>& rows,
                                QueryFor written_for) {
    const auto written = [written_for](std::string_view text, std::string (*encode)(std::string_view)) {
        return written_for == QueryFor::Field ? encode_outside_placeholders(text, encode) : encode(text);
    };
    const NameValuePairs keyed = keyed_pairs(rows);
    // Without keyed rows this shortcut is not taken, and the code below then yields an empty query
    // whatever was typed.
    if (!keyed.empty() && parse_form_urlencoded(typed_query) == keyed) {
        return written(typed_query, percent_encode_query_text);
    }
    std::vector<std::string_view> pieces;
    // Splits at "&" and drops empty pieces: "a=1&&b" gives "a=1" and "b". The last piece ends at
    // the text's length, which sets start one past it and ends the loop; an empty query takes one
    // turn and adds nothing.
    for (std::size_t start = 0; start <= typed_query.size();) {
        const std::size_t end = std::min(typed_query.find('&', start), typed_query.size());
        if (end > start) pieces.push_back(typed_query.substr(start, end - start));
        start = end + 1;
    }
    // A typed piece serves one row only. With "a=1" typed once and two rows a=1, the first row
    // takes the piece and the second is encoded afresh.
    std::vector<bool> used(pieces.size(), false);
    std::string query;
    for (const auto& pair : keyed) {
        if (!query.empty()) query += '&';
        std::size_t i = 0;
        for (; i < pieces.size(); ++i) {
            if (used[i]) continue;
            // A piece can stand for a row only if it parses to exactly that one pair. Typed
            // "b=2&a" with rows a (empty value) and b=3 gives "a&b=3": the order is the rows', "a"
            // keeps its spelling, and "b=2" matches nothing and is dropped.
            const NameValuePairs said = parse_form_urlencoded(pieces[i]);
            if (said.size() == 1 && said.front() == pair) break;
        }
        if (i < pieces.size()) {
            used[i] = true;
            query += written(pieces[i], percent_encode_query_text);
        } else {
            query += written(pair.first, percent_encode_component) + "=" + written(pair.second, percent_encode_component);
        }
    }
    return query;
}

void show_rows_query_in_url(RequestDocument& document) {
    const QueryRange range = query_range(document.url);
    std::string query = query_keeping_typed(typed_query(document.url), document.params.rows, QueryFor::Field);
    // The new query is a string of its own, built before the text it was read from is overwritten.
    // Without a "?" the range is empty and this inserts before the fragment: "h/p#f" with row a=1
    // becomes "h/p?a=1#f". With no keyed rows the "?" goes too.
    document.url.replace(range.start, range.end - range.start, query.empty() ? std::string() : "?" + query);
}

void show_stored_query(RequestDocument& document) {
    NameValuePairs pairs = mirrored_query_pairs(document.url);
    const NameValuePairs keyed = keyed_pairs(document.params.rows);
    // Must come before the merge: a "{{base}}?a=1" whose row already says a=1 would otherwise end
    // up with the pair twice.
    if (keyed == pairs) return;
    if (!is_absolute_url(strip_url_blanks(document.url))) {
        pairs.insert(pairs.end(), keyed.begin(), keyed.end());
        replace_key_value_rows(document.params, pairs);
    }
    show_rows_query_in_url(document);
}

}  // namespace brimlet
