#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/views/common/view_color.hpp"
#include "ui/views/history_panel.hpp"

namespace brimlet {

// What the history panel shows, decided from its state alone.

inline constexpr std::array<std::string_view, 7> history_filter_methods = {"GET",    "POST", "PUT",    "PATCH",
                                                                           "DELETE", "HEAD", "OPTIONS"};
inline constexpr ViewColor history_warning_red{0.9f, 0.3f, 0.3f};
inline constexpr ViewColor history_count_grey = view_colors::grey;
inline constexpr ViewColor history_time_grey{0.4f, 0.4f, 0.4f};
inline constexpr ViewColor history_label_grey{0.6f, 0.6f, 0.6f};
inline constexpr ViewColor history_header_name{0.5f, 0.7f, 0.9f};

struct HistoryBadge {
    std::string text;
    ViewColor color;
    bool operator==(const HistoryBadge&) const = default;
};

struct HistoryRowModel {
    std::int32_t id = 0;
    std::string method;
    ViewColor method_color;
    std::string url;  // the first 40 characters, "..." after a longer one
    std::string full_url;  // the whole URL, for the row's tooltip
    std::vector<HistoryBadge> badges;
    std::string status;  // " 200" or " ---"
    ViewColor status_color;
    std::string duration;  // "12ms" or "N/A"
    std::string time;      // the first 19 characters of the timestamp
    bool confirming_delete = false;
    bool operator==(const HistoryRowModel&) const = default;
};

struct HistoryFilterButton {
    std::string label;
    bool selected = false;  // drawn in the secondary style
    bool operator==(const HistoryFilterButton&) const = default;
};

enum class HistoryDetailsKind : std::uint8_t { NoResponse, Response, Raw };

struct HistoryDetailsModel {
    ViewColor title_color;
    std::string summary;  // "  {status or N/A}  {duration or N/A}"
    HistoryDetailsKind kind = HistoryDetailsKind::NoResponse;
    std::vector<std::pair<std::string, std::string>> headers;  // names with their ":"
    std::string body_label;                                    // "Body ({} bytes)"
    std::string body;                                          // at most 2000 characters, then "..."
    std::string raw;  // the stored text; one of more than 200,000 characters cut with the viewer's notice
    bool operator==(const HistoryDetailsModel&) const = default;
};

struct HistoryPanelModel {
    bool empty = true;  // nothing stored: header, search and "No request history yet." only
    bool confirm_clear = false;
    bool actions_enabled = false;  // " Clear" and " Export"
    std::string search_query;
    std::vector<HistoryFilterButton> filters;
    std::string count;  // "{shown}/{listed}"
    std::optional<HistoryDetailsModel> details;
    std::vector<HistoryRowModel> rows;
    std::optional<std::string> no_results;  // "No results for \"{}\"", or "No {} requests" for a method filter alone
};

HistoryRowModel history_row_model(const HistoryPanel& panel, const HistoryEntry& entry);
// `cut_from`: the stored response's size when `response_data` holds only its beginning, which then shows as text.
HistoryDetailsModel history_details_model(const HistoryRecord& record,
                                          std::optional<std::uint64_t> cut_from = std::nullopt);
HistoryPanelModel history_panel_model(const HistoryPanel& panel);

}  // namespace brimlet
