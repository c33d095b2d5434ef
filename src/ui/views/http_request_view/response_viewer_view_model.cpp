/*
 * Turns the response pane's state into plain values for the viewer to draw: texts, colours,
 * buttons with the message each one sends, and the kind of page to show. Small formatting
 * functions do the wording, and the model functions combine them according to the request status
 * and the view flags. Nothing here changes the pane, so a model is a snapshot that has to be built
 * again after the pane changes. The Headers and Timeline pages read the stored response itself,
 * while the status row reads the fields copied into the pane.
 */
#include "ui/views/http_request_view/response_viewer_view_model.hpp"

#include <array>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "util/utf8.hpp"

namespace brimlet {

std::string notice_display_text(std::string_view text) {
    // The result is a byte count, which is why it can be compared with size() and passed to
    // substr. A text that fits whole comes back without an ellipsis.
    const std::size_t kept = utf8_prefix_bytes(text, notice_display_limit);
    if (kept == text.size()) return std::string(text);
    return std::string(text.substr(0, kept)) + "…";
}

ViewColor method_badge_color(std::string_view method) {
    if (method == "GET") return view_colors::green;
    if (method == "POST") return {0.2f, 0.4f, 0.8f};
    if (method == "PUT") return view_colors::orange;
    if (method == "PATCH") return {0.8f, 0.7f, 0.1f};
    if (method == "DELETE") return view_colors::red;
    if (method == "OPTIONS") return {0.6f, 0.6f, 0.6f};
    // Other methods end here, as does a known one in another case, such as "get".
    return view_colors::grey;
}

ViewColor status_class_color(std::uint16_t status) {
    if (status >= 200 && status <= 299) return view_colors::green;
    if (status >= 300 && status <= 399) return view_colors::blue;
    if (status >= 400 && status <= 499) return view_colors::orange;
    if (status >= 500 && status <= 599) return view_colors::red;
    return view_colors::grey;
}

std::string_view content_type_badge_label(std::string_view content_type) {
    // The order decides when several needles match: "image/svg+xml" contains both "xml" and
    // "image/" and gets "XML", because "xml" is tested first.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> tests = {{
        {"json", "JSON"},
        {"html", "HTML"},
        {"xml", "XML"},
        {"image/", "IMG"},
        {"pdf", "PDF"},
        {"octet-stream", "BIN"},
        {"text/", "TEXT"},
    }};
    for (const auto& [needle, label] : tests) {
        if (content_type.find(needle) != std::string_view::npos) return label;
    }
    return "?";
}

highlight::Language response_language(const std::optional<std::string>& content_type) {
    if (!content_type) return highlight::Language::Text;
    if (content_type->find("json") != std::string::npos) return highlight::Language::Json;
    // Tested before "xml", so "application/xhtml+xml" is highlighted as HTML.
    if (content_type->find("html") != std::string::npos) return highlight::Language::Html;
    if (content_type->find("xml") != std::string::npos) return highlight::Language::Xml;
    return highlight::Language::Text;
}

std::string status_code_text(std::optional<std::uint16_t> status) {
    return status ? fmt::format("  {}  ", *status) : std::string();
}

std::string status_row_duration_text(std::optional<Duration> duration) {
    return duration ? fmt::format("{}ms", duration->whole_millis()) : std::string("N/A");
}

std::string status_row_size_text(std::optional<std::uint64_t> size) {
    if (!size) return "N/A";
    // The limit itself still counts as bytes: 1024 gives "1024 B" and 1536 gives "1.5 KB". There
    // is no larger unit, so big bodies stay in KB.
    if (*size <= 1024) return fmt::format("{} B", *size);
    return fmt::format("{:.1f} KB", static_cast<double>(*size) / 1024.0);
}

namespace {

// "{whole}.{two digits}{unit}" for whole + fraction / unit_nanos, the second decimal rounded half up.
std::string two_decimals(std::uint64_t whole, std::uint64_t fraction, std::uint64_t unit_nanos, std::string_view unit) {
    // Integer arithmetic keeps the rounding exact. The fraction is below one unit, at most a
    // billion nanoseconds, so multiplying by 100 stays far within 64 bits.
    std::uint64_t hundredths = fraction * 100 / unit_nanos;
    const std::uint64_t rest = fraction * 100 % unit_nanos;
    if (rest * 2 >= unit_nanos) ++hundredths;
    // Rounding up can fill a whole unit: 1 s and 995,000,000 ns give 99 hundredths with half a
    // hundredth left, so 100, which carries over to "2.00s".
    if (hundredths >= 100) {
        ++whole;
        hundredths -= 100;
    }
    return fmt::format("{}.{:02}{}", whole, hundredths, unit);
}

}  // namespace

// The unit is chosen before rounding: 1,500,000 ns gives "1.50ms", while 999,999,999 ns stays in
// milliseconds and rounds to "1000.00ms".
std::string timeline_duration_text(Duration duration) {
    if (duration.secs > 0) return two_decimals(duration.secs, duration.nanos, 1'000'000'000, "s");
    const std::uint64_t nanos = duration.nanos;
    if (nanos >= 1'000'000) return two_decimals(nanos / 1'000'000, nanos % 1'000'000, 1'000'000, "ms");
    if (nanos >= 1'000) return two_decimals(nanos / 1'000, nanos % 1'000, 1'000, "\u00b5s");
    // Nanoseconds are the smallest unit stored, so the decimals are always zero.
    return fmt::format("{}.00ns", nanos);
}

std::string timeline_size_text(std::uint64_t size) {
    if (size <= 1024) return fmt::format("{} bytes", size);
    return fmt::format("{:.2f} KB", static_cast<double>(size) / 1024.0);
}

bool offers_save_file(const RequestStatus& status, const std::optional<std::string>& content_type) {
    if (!std::holds_alternative<request_status::Done>(status) || !content_type) return false;
    // Tested separately from the badge: "image/svg+xml" has the badge "XML" and still offers a
    // save, through "image/".
    static constexpr std::array<std::string_view, 7> binary_types = {
        "image/", "application/octet-stream", "application/pdf", "application/zip", "application/gzip", "audio/",
        "video/"};
    for (std::string_view type : binary_types) {
        if (content_type->find(type) != std::string::npos) return true;
    }
    return false;
}

StatusRowModel status_row_model(const ResponsePane& pane, std::string_view method) {
    StatusRowModel model;
    model.method = std::string(method);
    model.method_color = method_badge_color(method);
    model.status_text = status_code_text(pane.response_status);
    // Without a status the text is empty and the colour falls back to grey.
    model.status_color = pane.response_status ? status_class_color(*pane.response_status) : view_colors::grey;
    if (pane.response_content_type) model.badge = std::string(content_type_badge_label(*pane.response_content_type));
    model.duration = status_row_duration_text(pane.response_duration);
    model.size = status_row_size_text(pane.response_size);

    const bool done = std::holds_alternative<request_status::Done>(pane.status);
    // Errors can be copied too, whereas the wrap toggle further down needs a finished response.
    // The order of the push_back calls is the order of the buttons.
    if (done || std::holds_alternative<request_status::Error>(pane.status)) {
        model.actions.push_back({{"copy", " Copy"}, http_msg::CopyResponse{}});
    }
    if (offers_save_file(pane.status, pane.response_content_type)) {
        model.actions.push_back({{"download", " Save File"}, http_msg::SaveResponse{}});
    }
    // Depends on the image alone, not on the status. The label names what a click will do, unlike
    // the wrap label below, which names the current state.
    if (pane.response_image) {
        GlyphLabel toggle = pane.show_image ? GlyphLabel{"eye-off", "Hide Image"} : GlyphLabel{"eye", "Show Image"};
        model.actions.push_back({std::move(toggle), http_msg::ToggleImage{}, 11});
    }
    if (done) {
        GlyphLabel wrap{"wrap-text", pane.wrap_response ? "Wrap ON" : "Wrap OFF"};
        model.actions.push_back({std::move(wrap), http_msg::ToggleWrap{}, 11});
    }
    return model;
}

ResponseContentModel response_content(ResponseContentKind kind, std::string text) {
    ResponseContentModel model;
    model.kind = kind;
    model.text = std::move(text);
    return model;
}

ResponseContentModel response_content_model(const ResponsePane& pane) {
    if (std::holds_alternative<request_status::Sending>(pane.status)) {
        return response_content(ResponseContentKind::Sending, std::string(sending_text));
    }
    if (const auto* error = std::get_if<request_status::Error>(&pane.status)) {
        return response_content(ResponseContentKind::Error, error->text);
    }
    if (std::holds_alternative<request_status::Done>(pane.status)) {
        // The text stays empty because the body page is chosen separately, by body_page_kind.
        ResponseContentModel done = response_content(ResponseContentKind::Done, {});
        done.search_bar = pane.search.search_open;
        return done;
    }
    // Only Idle is left at this point.
    return response_content(ResponseContentKind::Hint, std::string(idle_hint));
}

SearchCounter search_counter(const ResponsePane& pane) {
    if (pane.search.search_matches.empty()) return {"No matches", view_colors::grey};
    // current_match counts from zero, so the first of five matches reads "1/5".
    return {fmt::format("{}/{}", pane.search.current_match + 1, pane.search.search_matches.size()), view_colors::match_count};
}

BodyPageKind body_page_kind(const ResponsePane& pane, bool image_decoded) {
    // The preview takes precedence over wrapping. An image that is missing or did not decode leads
    // to NoImage, not back to the text.
    if (pane.show_image) return pane.response_image && image_decoded ? BodyPageKind::Image : BodyPageKind::NoImage;
    return pane.wrap_response ? BodyPageKind::WrappedText : BodyPageKind::Editor;
}

std::vector<ContextMenuItem> body_context_menu(const ResponsePane& pane) {
    std::vector<ContextMenuItem> items;
    // The selection belongs to the editor, which is not the page shown while the text is wrapped.
    if (!pane.wrap_response) items.push_back({{"copy", " Copy Selection"}, http_msg::CopyResponseSelection{}});
    items.push_back({{"copy", " Copy Body"}, http_msg::CopyResponseBody{}});
    return items;
}

std::string_view response_tab_label(ResponseTab tab) {
    switch (tab) {
        case ResponseTab::Body: return "Body";
        case ResponseTab::Headers: return "Headers";
        case ResponseTab::Timeline: return "Timeline";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new tab lacks a case.
    return "Body";
}

std::optional<std::vector<HeaderLine>> header_lines(const ResponsePane& pane) {
    // No response gives nullopt, while a response without headers gives an empty list, so the
    // caller can tell the two apart.
    if (!pane.response) return std::nullopt;
    std::vector<HeaderLine> lines;
    lines.reserve(pane.response->headers.size());
    for (const auto& [name, value] : pane.response->headers) lines.push_back({name + ":", value});
    return lines;
}

std::optional<TimelineModel> timeline_model(const ResponsePane& pane) {
    if (!pane.response) return std::nullopt;
    // Duration and size come from the same response as the status row's, but are formatted with
    // two decimals and a fitting time unit.
    const HttpResponse& response = *pane.response;
    TimelineModel model;
    const std::string method = http_method_to_string(response.method);
    model.rows = {
        {"Status:", std::to_string(response.status), status_class_color(response.status)},
        {"Duration:", timeline_duration_text(response.duration), std::nullopt},
        {"Size:", timeline_size_text(response.size), std::nullopt},
        {"URL:", response.url, std::nullopt},
        {"Method:", method, method_badge_color(method)},
    };
    // Without redirects the title stays unset and the lines stay empty. Otherwise the hops are
    // numbered from 1 in the order of the chain.
    if (!response.redirect_chain.empty()) {
        model.redirect_title = fmt::format("Redirect Chain ({} hops):", response.redirect_chain.size());
        for (std::size_t i = 0; i < response.redirect_chain.size(); ++i) {
            model.redirect_lines.push_back(fmt::format("  {}. {}", i + 1, response.redirect_chain[i]));
        }
    }
    return model;
}

}  // namespace brimlet
