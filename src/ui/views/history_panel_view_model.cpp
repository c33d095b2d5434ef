/*
 * Turns the history panel's state into plain display values without changing that state.
 * history_panel_model leads: it first decides whether there is anything to show, then filters the
 * entries once and uses that one list for the count, the rows and the no-results text. Rows and
 * open details are built by their own functions, which share the shortening and status colour
 * helpers, so a missing status looks the same in both.
 */
#include "ui/views/history_panel_view_model.hpp"

#include <fmt/format.h>

#include "data/json_forms.hpp"
#include "ui/views/common/response_display.hpp"
#include "ui/views/http_request_view/response_viewer_view_model.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The first `count` characters of the text, and whether there were more.
std::pair<std::string_view, bool> first_characters(std::string_view text, std::size_t count) {
    // The position moves by whole decoded characters, so a cut never splits a multi-byte one. With
    // a count of 2, "aéb" takes one byte and then two, stops at byte 3 of 4 and reports more. The
    // result is a view into the caller's text.
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
        std::size_t length = 1;
        utf8_decode_at(text, pos, length);
        pos += length;
    }
    return {text.substr(0, pos), pos < text.size()};
}

std::string cut_with_dots(std::string_view text, std::size_t count) {
    auto [head, more] = first_characters(text, count);
    return more ? fmt::format("{}...", head) : std::string(head);
}

ViewColor status_color(std::optional<std::uint16_t> status) {
    return status ? status_class_color(*status) : view_colors::grey;
}

}  // namespace

HistoryRowModel history_row_model(const HistoryPanel& panel, const HistoryEntry& entry) {
    HistoryRowModel row;
    row.id = entry.id;
    row.method = entry.method;
    row.method_color = method_badge_color(entry.method);
    // A URL of 41 characters shows its first 40 and three dots, while one of exactly 40 stays as
    // it is.
    row.url = cut_with_dots(entry.url, 40);
    row.full_url = entry.url;
    if (entry.has_body) row.badges.push_back({"B", {0.3f, 0.7f, 0.9f}});
    if (entry.has_auth) row.badges.push_back({"A", {0.8f, 0.5f, 0.1f}});
    if (entry.has_multipart) row.badges.push_back({"M", {0.5f, 0.3f, 0.8f}});
    row.status = entry.status ? fmt::format(" {}", *entry.status) : " ---";
    row.status_color = status_color(entry.status);
    row.duration = entry.duration_ms ? fmt::format("{}ms", *entry.duration_ms) : "N/A";
    row.time = std::string(first_characters(entry.timestamp, 19).first);
    // With no deletion asked for, the empty optional equals no id, so no row shows the
    // confirmation.
    row.confirming_delete = panel.deleting_entry == entry.id;
    return row;
}

HistoryDetailsModel history_details_model(const HistoryRecord& record, std::optional<std::uint64_t> cut_from) {
    HistoryDetailsModel details;
    details.title_color = status_color(record.status);
    details.summary = fmt::format("  {}  {}", record.status ? std::to_string(*record.status) : "N/A",
                                  record.duration_ms ? fmt::format("{}ms", *record.duration_ms) : "N/A");
    // Without a stored response the kind stays NoResponse, and only the title colour and summary
    // are filled in.
    if (!record.response_data) return details;
    const std::string& stored = *record.response_data;
    // Of a stored response too large to read whole, its beginning shows as text, as the viewer cuts a long one.
    if (cut_from) {
        details.kind = HistoryDetailsKind::Raw;
        details.raw = cut_text_with_notice(stored, *cut_from);
        return details;
    }
    auto response = deserialize_http_response(stored);
    // Stored text that does not parse as a response is still shown, as raw text.
    if (!response) {
        details.kind = HistoryDetailsKind::Raw;
        details.raw = cut_display_text(stored, stored.size());
        return details;
    }
    details.kind = HistoryDetailsKind::Response;
    for (const auto& [name, value] : response->headers) details.headers.emplace_back(name + ":", value);
    // The label gives the size recorded in the response, not the length of the shortened text
    // below it.
    details.body_label = fmt::format("Body ({} bytes)", response->size);
    // The body as stored: a binary body's Base64 text, of which only the start shows.
    details.body = cut_with_dots(response_body_text_start(*response, 2000), 2000);
    return details;
}

HistoryPanelModel history_panel_model(const HistoryPanel& panel) {
    HistoryPanelModel model;
    model.search_query = panel.search_query;
    model.confirm_clear = panel.confirm_clear;
    // A search or filter that matches nothing leaves its controls on screen, so that it can be changed or undone.
    model.empty = panel.entries.empty() && panel.search_query.empty() && panel.method_filter.empty();
    model.actions_enabled = !model.empty;
    // The early return leaves filters, count, details and rows at their defaults.
    if (model.empty) return model;
    for (std::string_view method : history_filter_methods) {
        model.filters.push_back({std::string(method), ascii_iequals(method, panel.method_filter)});
    }
    auto shown = filtered_history_entries(panel);
    model.count = fmt::format("{}/{}", shown.size(), panel.entries.size());
    // Details come from the panel's own record, so they stay open when the search or filter hides
    // their row.
    if (panel.details_entry) model.details = history_details_model(*panel.details_entry, panel.details_response_bytes);
    for (const HistoryEntry* entry : shown) model.rows.push_back(history_row_model(panel, *entry));
    // The search text is named first when both are set; the method is named only when there is no
    // search.
    if (shown.empty() && !panel.search_query.empty()) {
        model.no_results = fmt::format("No results for \"{}\"", panel.search_query);
    } else if (shown.empty() && !panel.method_filter.empty()) {
        model.no_results = fmt::format("No {} requests", panel.method_filter);
    }
    return model;
}

}  // namespace brimlet
