/*
 * Pins the mapping from a response pane to what the viewer displays: colours, labels, size and
 * time texts, action buttons, page kind, headers and timeline. The tests build a tab with done_tab
 * or new_http_tab, change fields of its response_pane, and call the model functions again after
 * each change, because a returned model is a value that does not follow the pane. Boundary values
 * and exact strings are asserted, so a changed space, threshold or order of buttons fails here.
 */
#include <gtest/gtest.h>

#include "ui/views/http_request_view/http_request_view.hpp"
#include "ui/views/http_request_view/response_viewer_view_model.hpp"

namespace brimlet {
namespace {

// The status, duration and size are written both to the pane and to the response it holds, with
// equal values, so a test built on this tab cannot tell which copy a model reads. The content_type
// argument reaches the pane alone; the response keeps its application/json header even when a test
// passes image/png.
HttpRequestView done_tab(std::string content_type) {
    HttpRequestView tab = new_http_tab(1);
    tab.response_pane.status = request_status::Done{};
    tab.response_pane.response_content_type = std::move(content_type);
    tab.response_pane.response_status = 200;
    tab.response_pane.response_duration = Duration::from_millis(42);
    tab.response_pane.response_size = 10;
    HttpResponse response;
    response.url = "https://example.com/a";
    response.method = parse_http_method("GET");
    response.status = 200;
    response.headers = {{"Content-Type", "application/json"}, {"X-Id", "7"}};
    response.duration = Duration::from_millis(42);
    response.size = 10;
    // The response is held as a pointer to const, so a test that needs a different one copies it,
    // edits the copy and installs a new pointer, as HeadersAndTimeline does for redirects.
    tab.response_pane.response = std::make_shared<const HttpResponse>(response);
    return tab;
}

// Keeps the order of the actions, so comparing the result checks which buttons exist and where
// they stand. The leading space in labels such as " Copy" is part of the text.
std::vector<std::string> action_labels(const StatusRowModel& model) {
    std::vector<std::string> labels;
    for (const ResponseAction& action : model.actions) labels.push_back(action.content.label);
    return labels;
}

TEST(ResponseViewerViewModel, MethodBadgeColours) {
    EXPECT_EQ(method_badge_color("GET"), (ViewColor{0.2f, 0.7f, 0.3f}));
    EXPECT_EQ(method_badge_color("POST"), (ViewColor{0.2f, 0.4f, 0.8f}));
    EXPECT_EQ(method_badge_color("PUT"), (ViewColor{0.8f, 0.5f, 0.1f}));
    EXPECT_EQ(method_badge_color("PATCH"), (ViewColor{0.8f, 0.7f, 0.1f}));
    EXPECT_EQ(method_badge_color("DELETE"), (ViewColor{0.8f, 0.2f, 0.2f}));
    EXPECT_EQ(method_badge_color("OPTIONS"), (ViewColor{0.6f, 0.6f, 0.6f}));
    // Matching is exact: case and surrounding spaces count, so "get" and " GET" get the same grey
    // as an unknown method. That grey is 0.5 and differs from the 0.6 of OPTIONS, which shows
    // OPTIONS has a colour of its own rather than falling through.
    for (std::string_view other : {"get", "Get", " GET", "HEAD", "TRACE", ""}) {
        EXPECT_EQ(method_badge_color(other), (ViewColor{0.5f, 0.5f, 0.5f})) << other;
    }
}

TEST(ResponseViewerViewModel, StatusClassColours) {
    // The values sit on the edges of the classes: 199 is still grey while 200 is green, 299 is the
    // last green, 599 the last red, and 600 is grey again. Zero falls outside the classes too.
    const std::vector<std::pair<std::uint16_t, ViewColor>> cases = {
        {199, view_colors::grey},  {200, view_colors::green},  {299, view_colors::green},
        {302, view_colors::blue},  {404, {0.8f, 0.5f, 0.1f}},  {500, view_colors::red},
        {599, view_colors::red},   {600, view_colors::grey},   {0, view_colors::grey},
    };
    for (const auto& [status, color] : cases) EXPECT_EQ(status_class_color(status), color) << status;
}

// Badge, highlighting and the save button are decided separately, so one content type can differ
// between them: application/zip has no badge of its own but can still be saved.
TEST(ResponseViewerViewModel, ContentTypeBadgeLanguageAndSaveFile) {
    struct Case {
        std::string content_type;
        std::string_view badge;
        highlight::Language language;
        bool save_file;
    };
    // Some types fit several rules and fix their precedence. The XHTML type contains "xml" yet
    // counts as HTML, and SVG is an image yet gets the XML badge while still offering the save
    // button. A charset parameter does not disturb the JSON match, and the upper-case PDF row
    // shows that case matters for badge and button alike.
    const std::vector<Case> cases = {
        {"image/svg+xml", "XML", highlight::Language::Xml, true},
        {"application/xhtml+xml", "HTML", highlight::Language::Html, false},
        {"application/json; charset=utf-8", "JSON", highlight::Language::Json, false},
        {"unknown", "?", highlight::Language::Text, false},
        {"text/plain", "TEXT", highlight::Language::Text, false},
        {"application/octet-stream", "BIN", highlight::Language::Text, true},
        {"application/pdf", "PDF", highlight::Language::Text, true},
        {"APPLICATION/PDF", "?", highlight::Language::Text, false},
        {"image/png", "IMG", highlight::Language::Text, true},
        {"application/zip", "?", highlight::Language::Text, true},
        {"video/mp4", "?", highlight::Language::Text, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content_type_badge_label(c.content_type), c.badge) << c.content_type;
        EXPECT_EQ(response_language(c.content_type), c.language) << c.content_type;
        HttpRequestView tab = done_tab(c.content_type);
        EXPECT_EQ(offers_save_file(tab.response_pane.status, tab.response_pane.response_content_type), c.save_file) << c.content_type;
        // An error withdraws the save button whatever the content type, including those that
        // offered it a moment before.
        tab.response_pane.status = request_status::Error{"Error: x"};
        EXPECT_FALSE(offers_save_file(tab.response_pane.status, tab.response_pane.response_content_type));
    }
    EXPECT_EQ(response_language(std::nullopt), highlight::Language::Text);
}

// The unit changes above 1024, not at it: 1024 stays in bytes and 1025 becomes 1025 / 1024 =
// 1.0009..., shown as "1.0 KB" in the status row and "1.00 KB" in the timeline. The two places
// also differ in how they write bytes.
TEST(ResponseViewerViewModel, SizeAndDurationTexts) {
    EXPECT_EQ(status_row_size_text(std::nullopt), "N/A");
    EXPECT_EQ(status_row_size_text(0), "0 B");
    EXPECT_EQ(status_row_size_text(1024), "1024 B");
    EXPECT_EQ(status_row_size_text(1025), "1.0 KB");
    EXPECT_EQ(status_row_size_text(1536), "1.5 KB");
    EXPECT_EQ(timeline_size_text(1024), "1024 bytes");
    EXPECT_EQ(timeline_size_text(1025), "1.00 KB");
    EXPECT_EQ(timeline_size_text(1536), "1.50 KB");
    EXPECT_EQ(status_row_duration_text(std::nullopt), "N/A");
    // Part milliseconds are dropped, not rounded: 1 s and 234,567,890 ns are 1234.567... ms and
    // show as 1234.
    EXPECT_EQ(status_row_duration_text(Duration{1, 234'567'890}), "1234ms");
    // A missing status code gives an empty text, unlike size and duration, which give "N/A". A
    // present one is padded with two spaces on both sides.
    EXPECT_EQ(status_code_text(std::nullopt), "");
    EXPECT_EQ(status_code_text(404), "  404  ");
}

TEST(ResponseViewerViewModel, TimelineDurationUsesTheLargestUnit) {
    // The unit is chosen from the unrounded duration and only then is the number rounded to two
    // decimals. So 999,995,000 ns is below one second, stays in milliseconds as 999.995, and is
    // printed as "1000.00ms" instead of "1.00s". Zero falls to the smallest unit.
    const std::vector<std::pair<Duration, std::string>> cases = {
        {Duration{1, 500'000'000}, "1.50s"},
        {Duration{0, 123'456'789}, "123.46ms"},
        {Duration{0, 800}, "800.00ns"},
        {Duration{0, 0}, "0.00ns"},
        {Duration{0, 1'500}, "1.50\u00b5s"},
        {Duration{0, 999'995'000}, "1000.00ms"},
        {Duration{2, 0}, "2.00s"},
        {Duration{0, 1'000'000}, "1.00ms"},
    };
    for (const auto& [duration, text] : cases) EXPECT_EQ(timeline_duration_text(duration), text);
}

TEST(ResponseViewerViewModel, NewTabStatusRow) {
    // A default pane has no result to show, so the method is passed in separately and is the one
    // cell with real content. The status cell stays empty and has no badge, while duration and
    // size show their placeholder.
    StatusRowModel model = status_row_model(ResponsePane{}, "GET");
    EXPECT_EQ(model.method, "GET");
    EXPECT_EQ(model.method_color, view_colors::green);
    EXPECT_EQ(model.status_text, "");
    EXPECT_FALSE(model.badge);
    EXPECT_EQ(model.duration, "N/A");
    EXPECT_EQ(model.size, "N/A");
    EXPECT_TRUE(model.actions.empty());
    ResponseContentModel content = response_content_model(ResponsePane{});
    EXPECT_EQ(content.kind, ResponseContentKind::Hint);
    EXPECT_EQ(content.text, "Enter URL and send request.");
}

TEST(ResponseViewerViewModel, ActionsByStatus) {
    HttpRequestView tab = done_tab("image/png");
    // The type is image/png but response_image is not set yet, so no image toggle appears: the
    // toggle follows the stored bytes, not the content type.
    EXPECT_EQ(action_labels(status_row_model(tab.response_pane, tab.document.method)), (std::vector<std::string>{" Copy", " Save File", "Wrap OFF"}));
    tab.response_pane.response_image = ImageBytes{std::make_shared<const std::string>("png")};
    tab.response_pane.show_image = true;
    tab.response_pane.wrap_response = true;
    StatusRowModel model = status_row_model(tab.response_pane, tab.document.method);
    // The image label names what a click will do, so it reads "Hide Image" while the image is
    // shown, whereas the wrap label reports the current state. The index checks below rely on this
    // order.
    EXPECT_EQ(action_labels(model), (std::vector<std::string>{" Copy", " Save File", "Hide Image", "Wrap ON"}));
    EXPECT_EQ(model.actions[2].content.glyph, "eye-off");
    EXPECT_EQ(model.actions[2].label_size, 11);
    EXPECT_TRUE(std::holds_alternative<response_msg::ToggleImage>(model.actions[2].message));
    EXPECT_TRUE(std::holds_alternative<response_msg::ToggleWrap>(model.actions[3].message));

    // The image toggle stays in any status; Copy only for Done and Error.
    tab.response_pane.status = request_status::Sending{};
    // Save File and the wrap button vanish with Copy while sending, although the content type and
    // wrap_response are unchanged.
    EXPECT_EQ(action_labels(status_row_model(tab.response_pane, tab.document.method)), (std::vector<std::string>{"Hide Image"}));
    tab.response_pane.status = request_status::Error{"Error: boom"};
    tab.response_pane.show_image = false;
    EXPECT_EQ(action_labels(status_row_model(tab.response_pane, tab.document.method)), (std::vector<std::string>{" Copy", "Show Image"}));
}

TEST(ResponseViewerViewModel, ContentByStatusAndSearchBar) {
    HttpRequestView tab = new_http_tab(1);
    // The search flag stays set through the first three statuses, so only the status can hide the
    // bar: it needs Done and an open search together. The last step closes the search under Done
    // to prove the other half.
    tab.response_pane.search.search_open = true;
    tab.response_pane.status = request_status::Sending{};
    ResponseContentModel sending = response_content_model(tab.response_pane);
    EXPECT_EQ(sending.kind, ResponseContentKind::Sending);
    EXPECT_EQ(sending.text, "Sending request...");
    EXPECT_FALSE(sending.search_bar);
    tab.response_pane.status = request_status::Error{"Error: HTTP error: refused"};
    EXPECT_EQ(response_content_model(tab.response_pane).text, "Error: HTTP error: refused");
    EXPECT_FALSE(response_content_model(tab.response_pane).search_bar);
    tab.response_pane.status = request_status::Done{};
    EXPECT_TRUE(response_content_model(tab.response_pane).search_bar);
    tab.response_pane.search.search_open = false;
    EXPECT_FALSE(response_content_model(tab.response_pane).search_bar);
}

TEST(ResponseViewerViewModel, SearchCounter) {
    HttpRequestView tab = done_tab("text/plain");
    SearchCounter none = search_counter(tab.response_pane);
    EXPECT_EQ(none.text, "No matches");
    EXPECT_EQ(none.color, view_colors::grey);
    // The counter uses the number of matches, not their values, so {1, 4} gives a total of 2.
    // current_match counts from zero and is shown plus one: 0 reads "1/2" and 1 reads "2/2".
    tab.response_pane.search.search_matches = {1, 4};
    SearchCounter two = search_counter(tab.response_pane);
    EXPECT_EQ(two.text, "1/2");
    EXPECT_EQ(two.color, (ViewColor{0.3f, 0.7f, 0.3f}));
    tab.response_pane.search.current_match = 1;
    EXPECT_EQ(search_counter(tab.response_pane).text, "2/2");
}

// The second argument of body_page_kind says whether the image bytes could be decoded. The flags
// are switched on one after another without resetting the earlier ones, which shows that
// show_image takes precedence over wrap_response.
TEST(ResponseViewerViewModel, BodyPageAndContextMenu) {
    HttpRequestView tab = done_tab("application/json");
    EXPECT_EQ(body_page_kind(tab.response_pane, false), BodyPageKind::Editor);
    auto menu = body_context_menu(tab.response_pane);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].content, (GlyphLabel{"copy", " Copy Selection"}));
    EXPECT_TRUE(std::holds_alternative<response_msg::CopyResponseSelection>(menu[0].message));
    EXPECT_EQ(menu[1].content, (GlyphLabel{"copy", " Copy Body"}));
    EXPECT_TRUE(std::holds_alternative<response_msg::CopyResponseBody>(menu[1].message));

    tab.response_pane.wrap_response = true;
    EXPECT_EQ(body_page_kind(tab.response_pane, false), BodyPageKind::WrappedText);
    menu = body_context_menu(tab.response_pane);
    // The wrapped page offers no selection entry, so Copy Body moves to the front of the menu.
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].content.label, " Copy Body");

    tab.response_pane.show_image = true;
    EXPECT_EQ(body_page_kind(tab.response_pane, false), BodyPageKind::NoImage);
    // Being decodable is not enough: without stored bytes the page is still NoImage.
    EXPECT_EQ(body_page_kind(tab.response_pane, true), BodyPageKind::NoImage);
    tab.response_pane.response_image = ImageBytes{std::make_shared<const std::string>("x")};
    EXPECT_EQ(body_page_kind(tab.response_pane, true), BodyPageKind::Image);
    // Bytes the toolkit cannot decode say so rather than leave the page empty.
    EXPECT_EQ(body_page_kind(tab.response_pane, false), BodyPageKind::NoImage);
    tab.response_pane.show_image = false;
    // Hiding the image brings back the wrapped text, since wrap_response was never cleared and the
    // bytes that are still stored have no say once show_image is off.
    EXPECT_EQ(body_page_kind(tab.response_pane, false), BodyPageKind::WrappedText);
}

TEST(ResponseViewerViewModel, HeadersAndTimeline) {
    HttpRequestView tab = new_http_tab(1);
    // Without a response both functions return an empty optional rather than an empty list, so the
    // later dereferences are made only after done_tab has supplied one.
    EXPECT_FALSE(header_lines(tab.response_pane));
    EXPECT_FALSE(timeline_model(tab.response_pane));

    tab = done_tab("application/json");
    EXPECT_EQ(*header_lines(tab.response_pane),
              (std::vector<HeaderLine>{{"Content-Type:", "application/json"}, {"X-Id:", "7"}}));
    TimelineModel timeline = *timeline_model(tab.response_pane);
    ASSERT_EQ(timeline.rows.size(), 5u);
    // The rows have a fixed order, and only status and method carry a colour.
    EXPECT_EQ(timeline.rows[0], (TimelineRow{"Status:", "200", view_colors::green}));
    EXPECT_EQ(timeline.rows[1], (TimelineRow{"Duration:", "42.00ms", std::nullopt}));
    EXPECT_EQ(timeline.rows[2], (TimelineRow{"Size:", "10 bytes", std::nullopt}));
    EXPECT_EQ(timeline.rows[3], (TimelineRow{"URL:", "https://example.com/a", std::nullopt}));
    EXPECT_EQ(timeline.rows[4], (TimelineRow{"Method:", "GET", view_colors::green}));
    EXPECT_FALSE(timeline.redirect_title);
    EXPECT_TRUE(timeline.redirect_lines.empty());

    HttpResponse redirected = *tab.response_pane.response;
    redirected.redirect_chain = {"https://a.example/1", "https://b.example/2"};
    tab.response_pane.response = std::make_shared<const HttpResponse>(redirected);
    timeline = *timeline_model(tab.response_pane);
    // The hop count is the length of the chain, and the lines are numbered from 1 in chain order.
    // Without redirects the title is absent, not "0 hops".
    EXPECT_EQ(timeline.redirect_title, "Redirect Chain (2 hops):");
    EXPECT_EQ(timeline.redirect_lines,
              (std::vector<std::string>{"  1. https://a.example/1", "  2. https://b.example/2"}));
}

}  // namespace
}  // namespace brimlet
