#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/views/common/glyph_label.hpp"
#include "ui/views/highlight/syntax.hpp"
#include "ui/views/http_request_view/http_request_message.hpp"
#include "ui/views/http_request_view/response_pane.hpp"
#include "ui/views/common/view_color.hpp"

namespace brimlet {

// What the response viewer shows, decided from the response pane alone.

// The colour of a method name; exact, case-sensitive comparison on the whole text.
ViewColor method_badge_color(std::string_view method);
// The colour of a status code's class (2xx green, 3xx blue, 4xx orange, 5xx red, others grey).
ViewColor status_class_color(std::uint16_t status);
// The content-type badge label: case-sensitive substring tests, first match wins; "?" when none matches.
std::string_view content_type_badge_label(std::string_view content_type);
// The highlighter language of the response text.
highlight::Language response_language(const std::optional<std::string>& content_type);

// "  {code}  ", or empty without a status.
std::string status_code_text(std::optional<std::uint16_t> status);
// "{ms}ms", or "N/A".
std::string status_row_duration_text(std::optional<Duration> duration);
// "{n} B" up to 1024 bytes, else "{:.1} KB"; "N/A" without a size.
std::string status_row_size_text(std::optional<std::uint64_t> size);
// The duration in the largest unit among s, ms, µs and ns in which it is at least 1, two decimals: "1.50s".
std::string timeline_duration_text(Duration duration);
// "{n} bytes" up to 1024 bytes, else "{:.2} KB".
std::string timeline_size_text(std::uint64_t size);

// " Save File" is offered for binary content types of a finished response (case-sensitive tests).
bool offers_save_file(const RequestStatus& status, const std::optional<std::string>& content_type);

// What the response area sends: the pane's own choices and copies, the search, and saving the body.
using ResponseAreaMessage =
    std::variant<http_request_message::ResponseTabSelected, http_request_message::CopyResponse,
                 http_request_message::CopyResponseBody, http_request_message::ResponseEditorAction,
                 http_request_message::CopyResponseSelection, http_request_message::ToggleWrap,
                 http_request_message::ToggleImage, http_request_message::ToggleSearch,
                 http_request_message::SearchChanged, http_request_message::NextMatch,
                 http_request_message::PreviousMatch, http_request_message::SaveResponse>;

struct ResponseAction {
    GlyphLabel content;
    ResponseAreaMessage message;
    int label_size = 16;
};

// A line of text in its colour.
struct LabelText {
    std::string text;
    ViewColor color;
    bool operator==(const LabelText&) const = default;
};

// A notice in its colour; none is the normal text colour.
struct NoticeText {
    std::string text;
    std::optional<ViewColor> color;
    bool operator==(const NoticeText&) const = default;
};

// A notice is read at a glance: past notice_display_limit characters the screen shows its start and an ellipsis
// (a server's reason can run to megabytes); the whole text stays with its owner, for a copy.
inline constexpr std::size_t notice_display_limit = 300;
std::string notice_display_text(std::string_view text);

struct StatusRowModel {
    std::string method;
    ViewColor method_color;
    int method_size = 16;
    std::string status_text;  // empty without a status
    ViewColor status_color;
    std::optional<std::string> badge;
    std::string duration;
    std::string size;
    std::optional<NoticeText> notice;     // a one-line notice after the size (size 11)
    std::vector<ResponseAction> actions;  // Copy, Save File, the image toggle, the wrap toggle, when present
};

// `method` is the method text of the tab's request.
StatusRowModel status_row_model(const ResponsePane& pane, std::string_view method);

inline constexpr std::string_view idle_hint = "Enter URL and send request.";
inline constexpr std::string_view sending_text = "Sending request...";
inline constexpr std::string_view no_image_text = "No image available";
inline constexpr std::string_view no_headers_text = "No headers available.";
inline constexpr std::string_view no_timeline_text = "No timeline available.";
inline constexpr std::string_view search_placeholder = "Search...";

enum class ResponseContentKind : std::uint8_t { Hint, Sending, Error, Done };

struct ResponseContentModel {
    ResponseContentKind kind = ResponseContentKind::Hint;
    std::string text;          // the hint, the sending text or the error text
    bool search_bar = false;   // only while Done
    std::optional<LabelText> detail;  // a second line below the hint (size 12)
};

// A content of the kind with its text and nothing else.
ResponseContentModel response_content(ResponseContentKind kind, std::string text);
ResponseContentModel response_content_model(const ResponsePane& pane);

struct SearchCounter {
    std::string text;  // "{current}/{count}" or "No matches"
    ViewColor color;
};

SearchCounter search_counter(const ResponsePane& pane);

enum class BodyPageKind : std::uint8_t { Image, NoImage, WrappedText, Editor };

// With the preview on, the picture needs `response_image` to decode, which only the toolkit can tell
// (image_decoded); bytes it cannot read get the no-image text instead of an empty page.
BodyPageKind body_page_kind(const ResponsePane& pane, bool image_decoded);

struct ContextMenuItem {
    GlyphLabel content;
    ResponseAreaMessage message;
};

// The right-click menu of the body page: " Copy Body" alone over wrapped text, else " Copy Selection" first.
std::vector<ContextMenuItem> body_context_menu(const ResponsePane& pane);

inline constexpr std::array<ResponseTab, 3> all_response_tabs = {ResponseTab::Body, ResponseTab::Headers,
                                                                 ResponseTab::Timeline};
std::string_view response_tab_label(ResponseTab tab);

struct HeaderLine {
    std::string name;  // "{name}:"
    std::string value;
    bool operator==(const HeaderLine&) const = default;
};

// The Headers page; nothing without a response.
std::optional<std::vector<HeaderLine>> header_lines(const ResponsePane& pane);

struct TimelineRow {
    std::string label;
    std::string value;
    std::optional<ViewColor> value_color;
    bool operator==(const TimelineRow&) const = default;
};

struct TimelineModel {
    std::vector<TimelineRow> rows;
    std::optional<std::string> redirect_title;  // "Redirect Chain ({n} hops):" when there are redirects
    std::vector<std::string> redirect_lines;    // "  {n}. {url}"
};

// The Timeline page; nothing without a response.
std::optional<TimelineModel> timeline_model(const ResponsePane& pane);

}  // namespace brimlet
