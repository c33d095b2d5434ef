/*
 * Renders response states into the response area and checks its status line, action buttons, pages
 * and the messages that its buttons send. Two stacks decide what is seen: responseContent changes
 * with the state of the request, and responseBody picks the editor, the wrapped text, the image or
 * a notice that there is none. The tests mostly read the stacks' current page and the texts of
 * labels; where a picture has to be proven, they look at a pixel. As the area changes with what it
 * is given to render, a test edits its tab and renders again to reach the next state.
 */
#include <QBuffer>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "gui/kit/qt_bridge.hpp"
#include "gui/real_input.hpp"
#include "gui/theme.hpp"
#include "tab_fixture.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;

struct ResponseViewerTest : ::testing::Test {
    QApplication& app = application();
    Sent sent;
    TabResponseArea viewer{sent.sender()};
    void SetUp() override { show_for_input(viewer); }

    // The page on top of this stack tells whether the hint, the error or something else is on
    // show.
    QWidget* shown_content() { return find<QStackedWidget>(&viewer, "responseContent")->currentWidget(); }
    // Returns the labels in the order of the names below, whatever their place in the layout, and
    // the expected lists in the tests follow that order. The buttons have to exist from the start,
    // since a new tab is asked for them too.
    std::vector<std::string> visible_actions() {
        std::vector<std::string> labels;
        for (const char* name : {"copyResponseButton", "saveFileButton", "imageToggleButton", "wrapToggleButton"}) {
            auto* button = find<GlyphButton>(&viewer, name);
            if (!button->isHidden()) labels.push_back(button->label_text().toStdString());
        }
        return labels;
    }
};

TEST_F(ResponseViewerTest, NewTabShowsTheHint) {
    viewer.render(new_http_tab(1));
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseMethod")), "GET");
    // The method's green, in the shade that reads on the theme's window: as named, (0.2, 0.7, 0.3), on the dark one.
    const QColor method_colour = find<QLabel>(&viewer, "responseMethod")->palette().color(QPalette::WindowText);
    // The expected shade is worked out with the palette in use and the label's own pixel size, so
    // the check follows the theme. rgb() compares 8 bits per channel; QColor stores 16, and its ==
    // would also see smaller differences.
    EXPECT_EQ(method_colour.rgb(), readable_color(view_colors::green, QApplication::palette(), {}, find<QLabel>(&viewer, "responseMethod")->font().pixelSize()).rgb());
    if (theme_applied(true)) {
        // In steps of 255, 0.2 is 51, 0.7 is 178.5 and 0.3 is 76.5, rounded to 51, 179 and 77.
        EXPECT_EQ(method_colour.rgb(), QColor(51, 179, 77).rgb());
    }
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseStatus")), "");
    EXPECT_TRUE(find<QLabel>(&viewer, "contentTypeBadge")->isHidden());
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseDuration")), "N/A");
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseSize")), "N/A");
    EXPECT_TRUE(visible_actions().empty());
    // The hint lies inside a page, so its parent is what the stack shows.
    EXPECT_EQ(shown_content(), find<QLabel>(&viewer, "responseHint")->parentWidget());
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseHint")), "Enter URL and send request.");
}

TEST_F(ResponseViewerTest, SendingAndError) {
    HttpRequestView tab = new_http_tab(1);
    tab.response_pane.status = request_status::Sending{};
    // The search is marked as open though no response has come, to check that the flag alone
    // doesn't bring up the bar.
    tab.response_pane.search.search_open = true;
    viewer.show();
    viewer.render(tab);
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "sendingText")), "Sending request...");
    EXPECT_TRUE(find<Spinner>(&viewer, "spinner")->turning());
    // No search bar on screen (the response's own widgets are built with the first response).
    auto* search_bar = viewer.findChild<QWidget*>(QStringLiteral("searchBar"));
    // There are three ways of not being on screen: not built, hidden itself, or part of a page
    // that isn't shown.
    EXPECT_TRUE(search_bar == nullptr || search_bar->isHidden() || !search_bar->isVisible());

    tab.response_pane.status = request_status::Error{"Error: HTTP error: connection refused"};
    viewer.render(tab);
    // The spinner outlives its page being left, so its animation has to be stopped and not just
    // covered.
    EXPECT_FALSE(find<Spinner>(&viewer, "spinner")->turning());
    EXPECT_EQ(shown_content(), find<QLabel>(&viewer, "responseError"));
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseError")), "Error: HTTP error: connection refused");
    // An error leaves a text to copy but nothing to save, preview or wrap.
    EXPECT_EQ(visible_actions(), std::vector<std::string>{" Copy"});
    ASSERT_TRUE(test::click(find<GlyphButton>(&viewer, "copyResponseButton")));
    EXPECT_NE(sent.last<response_msg::CopyResponse>(), nullptr);
}

TEST_F(ResponseViewerTest, DoneShowsStatusBodyAndPages) {
    HttpRequestView tab = tab_with_json_response();
    viewer.render(tab);
    // The two spaces on each side belong to the label's text.
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseStatus")), "  200  ");
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "contentTypeBadge")), "JSON");
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseDuration")), "42ms");
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "responseSize")), "83 B");
    // A JSON body has no file or image button; compare the image tests below.
    EXPECT_EQ(visible_actions(), (std::vector<std::string>{" Copy", "Wrap OFF"}));
    EXPECT_TRUE(find<QWidget>(&viewer, "searchBar")->isHidden());
    EXPECT_EQ(viewer.editor()->toPlainText().toStdString(), tab.response_pane.response_editor.text);

    ASSERT_TRUE(test::click(find<GlyphButton>(&viewer, "wrapToggleButton")));
    EXPECT_NE(sent.last<response_msg::ToggleWrap>(), nullptr);

    auto* tabs = find<QTabBar>(&viewer, "responseTabs");
    // Moving the bar from code emits the same signal as a click; entry 2 is Timeline.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(sent.last<response_msg::ResponseTabSelected>()->tab, ResponseTab::Timeline);
    tab.response_pane.response_tab = ResponseTab::Headers;
    // The response is shared as const, so a changed one has to be a copy put behind a new pointer.
    HttpResponse redirected = *tab.response_pane.response;
    redirected.redirect_chain = {"http://127.0.0.1:8080/old"};
    tab.response_pane.response = std::make_shared<const HttpResponse>(redirected);
    viewer.render(tab);
    auto* headers = find<QStackedWidget>(&viewer, "responseHeaders");
    QStringList header_texts;
    // Just the current page of this inner stack is read, so labels on its other pages can't mix
    // in.
    for (QLabel* label : headers->currentWidget()->findChildren<QLabel*>()) header_texts << label->text();
    // The whole list has to match, order included: each name, with its colon, comes right before
    // its value.
    EXPECT_EQ(header_texts, (QStringList{"Content-Type:", "application/json", "Content-Length:", "83"}));
    auto* timeline = find<QStackedWidget>(&viewer, "responseTimeline");
    QStringList timeline_texts;
    for (QLabel* label : timeline->currentWidget()->findChildren<QLabel*>()) timeline_texts << label->text();
    // Headers is the chosen tab, yet the timeline is filled as well. It writes the time with two
    // decimals, 42.00ms, where the status line has 42ms.
    EXPECT_TRUE(timeline_texts.contains("42.00ms"));
    EXPECT_TRUE(timeline_texts.contains("83 bytes"));
    EXPECT_TRUE(timeline_texts.contains("Redirect Chain (1 hops):"));
    // Hops are numbered from 1, so the first address in the chain is "1.".
    EXPECT_TRUE(timeline_texts.contains("  1. http://127.0.0.1:8080/old"));
}

TEST_F(ResponseViewerTest, SearchBarCountsAndNavigates) {
    HttpRequestView tab = tab_with_json_response();
    tab.response_pane.search.search_open = true;
    viewer.render(tab);
    EXPECT_FALSE(find<QWidget>(&viewer, "searchBar")->isHidden());
    // An open bar with no search text yet also reads as having no matches.
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "matchCounter")), "No matches");
    auto* input = find<QLineEdit>(&viewer, "searchInput");
    EXPECT_EQ(input->placeholderText(), "Search...");
    QTest::keyClicks(input, "id");
    EXPECT_EQ(sent.last<search_msg::SearchChanged>()->text, "id");
    tab.response_pane.search.search_text = "id";
    tab.response_pane.search.search_matches = {10, 40};
    // current_match counts from 0 and the counter from 1, so index 1 of two matches reads "2/2".
    tab.response_pane.search.current_match = 1;
    viewer.render(tab);
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "matchCounter")), "2/2");
    ASSERT_TRUE(test::click(find<GlyphButton>(&viewer, "nextMatchButton")));
    EXPECT_NE(sent.last<search_msg::NextMatch>(), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(&viewer, "previousMatchButton")));
    EXPECT_NE(sent.last<search_msg::PreviousMatch>(), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(&viewer, "closeSearchButton")));
    EXPECT_NE(sent.last<search_msg::ToggleSearch>(), nullptr);
}

TEST_F(ResponseViewerTest, ContextMenuFollowsWrap) {
    HttpRequestView tab = tab_with_json_response();
    viewer.render(tab);
    // Each call builds a new menu from the state rendered last. The test deletes it itself and
    // asks for another after the state has changed.
    QMenu* menu = viewer.build_body_menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), " Copy Selection");
    EXPECT_EQ(menu->actions()[1]->text(), " Copy Body");
    // trigger runs the action without popping the menu up, which would wait for a user.
    menu->actions()[0]->trigger();
    EXPECT_NE(sent.last<response_msg::CopyResponseSelection>(), nullptr);
    delete menu;

    tab.response_pane.wrap_response = true;
    viewer.render(tab);
    // Wrapping doesn't change the editor: another widget, holding the same text, comes to the
    // front.
    EXPECT_EQ(find<QStackedWidget>(&viewer, "responseBody")->currentWidget(), viewer.wrapped_text());
    EXPECT_EQ(viewer.wrapped_text()->toPlainText().toStdString(), tab.response_pane.response_editor.text);
    EXPECT_EQ(visible_actions(), (std::vector<std::string>{" Copy", "Wrap ON"}));
    menu = viewer.build_body_menu();
    // Copy Selection is not offered for wrapped text, so Copy Body moves from index 1 to 0.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), " Copy Body");
    menu->actions()[0]->trigger();
    EXPECT_NE(sent.last<response_msg::CopyResponseBody>(), nullptr);
    delete menu;
}

TEST_F(ResponseViewerTest, ImagePreviewAndSaveFile) {
    // A 2 x 2 PNG.
    QImage image(2, 2, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels until it is filled.
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    HttpRequestView tab = tab_with_json_response();
    tab.response_pane.response_content_type = "image/png";
    // The picture is kept as binary data in a string; toStdString goes by the length, so zero
    // bytes inside the PNG are kept.
    tab.response_pane.response_image = ImageBytes{std::make_shared<const std::string>(png.toStdString())};
    tab.response_pane.show_image = true;
    viewer.render(tab);
    // The image button names what a click will do, while the wrap button names the present
    // setting.
    EXPECT_EQ(visible_actions(), (std::vector<std::string>{" Copy", " Save File", "Hide Image", "Wrap OFF"}));
    EXPECT_TRUE(find<ImageView>(&viewer, "responseImage")->has_image());
    EXPECT_EQ(find<QStackedWidget>(&viewer, "responseBody")->currentWidget(), find<QWidget>(&viewer, "responseImage"));
    ASSERT_TRUE(test::click(find<GlyphButton>(&viewer, "saveFileButton")));
    EXPECT_NE(sent.last<http_msg::SaveResponse>(), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(&viewer, "imageToggleButton")));
    EXPECT_NE(sent.last<response_msg::ToggleImage>(), nullptr);

    // show_image stays on with no picture to show, which gives the notice and not the text.
    tab.response_pane.response_image.reset();
    viewer.render(tab);
    EXPECT_EQ(find<QStackedWidget>(&viewer, "responseBody")->currentWidget(), find<QWidget>(&viewer, "noImageText"));
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "noImageText")), "No image available");
}

// A content type and the body bytes sent under it. A std::string can hold zero bytes, which
// encoded pictures contain.
struct PreviewCase {
    const char* content_type;
    std::string bytes;
};

TEST_F(ResponseViewerTest, WebpSvgAndTiffPreviewsShowThePicture) {
    const std::vector<PreviewCase> cases = {
        {"image/webp", encoded_picture("webp")},
        {"image/svg+xml", svg_picture},
        {"image/tiff", encoded_picture("tiff")},
    };
    // Painting needs a shown widget with some room, as the test grabs what was drawn.
    viewer.resize(600, 400);
    viewer.show();
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.content_type);
        // The same viewer takes the cases one after the other, so each render also has to replace
        // the picture before it.
        viewer.render(tab_with_preview(c.content_type, c.bytes));
        // Lets pending layout and paint events run, so the image view has its size before it is
        // grabbed.
        QCoreApplication::processEvents();
        auto* image = find<ImageView>(&viewer, "responseImage");
        EXPECT_TRUE(image->has_image());
        EXPECT_EQ(find<QStackedWidget>(&viewer, "responseBody")->currentWidget(), image);
        const QImage drawn = image->grab().toImage();
        // The centre is clear of margins that may surround a scaled picture. It is taken from the
        // grabbed image's own size, which on a high-density screen is larger than the widget's.
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).rgb(), preview_colour.rgb());
        EXPECT_EQ(visible_actions(), (std::vector<std::string>{" Copy", " Save File", "Hide Image", "Wrap OFF"}));
    }
}

TEST_F(ResponseViewerTest, BytesThatDoNotDecodeSayThereIsNoImage) {
    // A good picture comes first, so has_image turning false below proves that the old one was
    // dropped.
    viewer.render(tab_with_preview("image/webp", encoded_picture("webp")));
    ASSERT_TRUE(find<ImageView>(&viewer, "responseImage")->has_image());

    // The escape ends at the P, which is no hex digit, so the text starts with the byte 0x89
    // followed by "PNG", as a PNG file would.
    const HttpRequestView broken = tab_with_preview("image/png", "\x89PNG but nothing after it");
    viewer.render(broken);
    EXPECT_FALSE(find<ImageView>(&viewer, "responseImage")->has_image());
    EXPECT_EQ(find<QStackedWidget>(&viewer, "responseBody")->currentWidget(), find<QWidget>(&viewer, "noImageText"));
    EXPECT_EQ(text_of(find<QLabel>(&viewer, "noImageText")), "No image available");
    // The toggle stays, so the text behind the preview is one click away.
    EXPECT_EQ(visible_actions(), (std::vector<std::string>{" Copy", " Save File", "Hide Image", "Wrap OFF"}));

    HttpRequestView text = broken;
    // The bytes stay broken and just the preview is switched off, which brings the editor back
    // with the body's text.
    text.response_pane.show_image = false;
    viewer.render(text);
    EXPECT_EQ(find<QStackedWidget>(&viewer, "responseBody")->currentWidget(), viewer.editor());
    EXPECT_EQ(viewer.editor()->toPlainText().toStdString(), text.response_pane.response_editor.text);
}

}  // namespace
}  // namespace brimlet::gui::http_tab
