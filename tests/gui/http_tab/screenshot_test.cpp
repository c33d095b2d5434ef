#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "gui/gui_fixture.hpp"
#include "gui/look.hpp"
#include "tab_fixture.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;

using test::save_screenshot;

// The tab with a JSON response and the code panel open, in both themes, for a look by eye.
TEST(HttpTabScreenshots, JsonResponseInBothThemes) {
    application();
    HttpRequestView tab = tab_with_json_response();
    tab.document.auth = auth::BearerToken{"token"};
    tab.response_pane.search.search_open = true;
    tab.response_pane.search.search_text = "id";
    tab.response_pane.search.search_matches = {5, 30};
    tab.document.body.body_editor = text_editor_with_text("{\n  \"title\": \"hello\",\n  \"done\": false\n}");
    tab.document.body.raw_body_type = RawBodyType::Json;
    tab.document.method = "POST";
    for (bool dark : {true, false}) {
        apply_theme(dark);
        ASSERT_TRUE(brimlet::test::run_queued_work());  // the restyling of the switch, before the view is made
        Sent sent;
        HttpTabView view(sent.sender());
        view.resize(1024, 768);
        view.render(tab);
        view.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(save_screenshot(view, dark ? "http_tab_dark" : "http_tab_light"));
        EXPECT_TRUE(test::shows_in_theme(view, dark));
        EXPECT_TRUE(find<QWidget>(&view, "searchBar")->isVisible());
        EXPECT_EQ(find<QLabel>(&view, "matchCounter")->text(), "1/2");

        tab.show_code = true;
        tab.snippet_editor = text_editor_with_text(
            "curl -X POST 'http://127.0.0.1:8080/todos/1' \\\n  -H 'Content-Type: application/json' \\\n"
            "  -d '{\"title\": \"hello\"}'");
        view.render(tab);
        QCoreApplication::processEvents();
        ASSERT_TRUE(save_screenshot(view, dark ? "http_tab_code_dark" : "http_tab_code_light"));
        EXPECT_TRUE(test::shows_in_theme(view, dark));
        auto* snippet = find<QPlainTextEdit>(&view, "snippetEditor");
        ASSERT_NE(snippet, nullptr);
        EXPECT_TRUE(snippet->isVisible());
        EXPECT_TRUE(snippet->toPlainText().startsWith("curl -X POST")) << snippet->toPlainText().toStdString();
        tab.show_code = false;
    }
}

// The request pages that hold the most controls: OAuth 2.0 with a device code, settings with verification off,
// multipart rows.
TEST(HttpTabScreenshots, RequestPages) {
    application();
    HttpRequestView tab = new_http_tab(1);
    OAuth2Config config = default_oauth2_config();
    config.grant_type = GrantType::DeviceCode;
    config.user_code = "WDJB-MJHT";
    config.verification_uri = "https://idp.example/device";
    config.auto_polling = true;
    config.status = oauth2_status::AwaitingAuthorization{};
    tab.document.auth = auth::OAuth2{config};
    tab.document.request_config.tls.verify_ssl = false;
    tab.document.body.body_mode = BodyMode::Multipart;
    tab.document.body.multipart_rows = {{"note", "hello", 0, MultipartKind::Text}, {"upload", "/tmp/photo.png", 1, MultipartKind::File}};
    for (bool dark : {true, false}) {
        apply_theme(dark);
        ASSERT_TRUE(brimlet::test::run_queued_work());  // the restyling of the switch, before the view is made
        Sent sent;
        HttpTabView view(sent.sender());
        view.resize(1024, 768);
        view.show();
        const std::vector<std::pair<RequestTab, const char*>> pages = {
            {RequestTab::Authorization, "auth"},
            {RequestTab::Settings, "settings"},
            {RequestTab::Body, "multipart"},
        };
        for (const auto& [page, name] : pages) {
            tab.request_tab = page;
            view.render(tab);
            QCoreApplication::processEvents();
            // The page's whole content, also what lies beyond its scroll area.
            QWidget* shown = view.request_editor();
            const char* area = page == RequestTab::Authorization ? "authTab"
                               : page == RequestTab::Settings    ? "settingsTab"
                                                                 : nullptr;
            if (area) shown = view.findChild<QScrollArea*>(QString::fromLatin1(area))->widget();
            ASSERT_TRUE(save_screenshot(*shown, fmt::format("http_tab_{}_{}", name, dark ? "dark" : "light")));
            EXPECT_TRUE(test::shows_in_theme(*shown, dark)) << name;
        }
    }
    apply_theme(true);
}

// The theme switched while the tab is on screen: every plain label takes the new text colour.
TEST(HttpTabScreenshots, ThemeSwitchReachesEveryLabel) {
    application();
    apply_theme(true);
    HttpRequestView tab = tab_with_json_response();
    tab.document.auth = auth::BearerToken{"token"};
    Sent sent;
    HttpTabView view(sent.sender());
    view.resize(1024, 768);
    view.render(tab);
    view.show();
    QCoreApplication::processEvents();
    auto* warning = find<QLabel>(&view, "plaintextWarningText");
    EXPECT_EQ(warning->palette().color(QPalette::WindowText).rgb(), QColor(255, 204, 0).rgb());
    apply_theme(false);
    // The palette change arrives as a posted event, and the widgets are polished again after it.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QColor text = light_palette().color(QPalette::WindowText);
    for (const char* name : {"responseDuration", "responseSize"}) {
        auto* label = find<QLabel>(&view, name);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), text) << name;
    }
    // Amber text on the pale amber box would be unreadable on white: a dark amber there, dark enough for its
    // 12 pixels.
    EXPECT_EQ(warning->palette().color(QPalette::WindowText).rgb(), QColor(122, 89, 0).rgb());
    auto* method = find<QComboBox>(&view, "methodPicker");
    EXPECT_EQ(method->palette().color(QPalette::PlaceholderText), text);
    EXPECT_EQ(method->palette().color(QPalette::Window), light_palette().color(QPalette::Window));
    ASSERT_TRUE(save_screenshot(view, "http_tab_switched_light"));
    apply_theme(true);
}


// The remaining pages and states, in both themes: header rows with a secret, the scripts page, the response
// headers and timeline with redirects, sending, an error, and the device box.
TEST(HttpTabScreenshots, OtherPagesAndStatesInBothThemes) {
    application();
    HttpRequestView base = tab_with_json_response();
    base.document.headers.rows = {{"Authorization", "Bearer abc", 0, true}, {"Accept", "application/json", 1, false}};
    base.document.headers.next_id = 2;
    HttpResponse redirected = *base.response_pane.response;
    redirected.redirect_chain = {"http://127.0.0.1:8080/old", "http://127.0.0.1:8080/older"};
    redirected.duration = Duration::from_millis(1500);
    base.response_pane.response = std::make_shared<const HttpResponse>(redirected);
    base.document.scripts.pre_request_editor = text_editor_with_text("[\n  {\"action\": \"log\", \"message\": \"hi\"}\n]");
    base.document.request_config.tls.verify_ssl = false;
    OAuth2Config config = default_oauth2_config();
    config.grant_type = GrantType::DeviceCode;
    config.user_code = "WDJB-MJHT";
    config.verification_uri = "https://idp.example/device";
    config.status = oauth2_status::Error{"denied"};
    base.document.auth = auth::OAuth2{config};

    struct Shot {
        const char* name;
        RequestTab request_tab;
        ResponseTab response_tab;
        RequestStatus status;
    };
    const std::vector<Shot> shots = {
        {"headers", RequestTab::Headers, ResponseTab::Headers, request_status::Done{}},
        {"scripts", RequestTab::Scripts, ResponseTab::Timeline, request_status::Done{}},
        {"auth_sending", RequestTab::Authorization, ResponseTab::Body, request_status::Sending{}},
        {"form_error", RequestTab::Body, ResponseTab::Body, request_status::Error{"Error: HTTP error: refused"}},
    };
    for (bool dark : {true, false}) {
        apply_theme(dark);
        ASSERT_TRUE(brimlet::test::run_queued_work());  // the restyling of the switch, before the view is made
        Sent sent;
        HttpTabView view(sent.sender());
        view.resize(1024, 900);
        view.show();
        for (const Shot& shot : shots) {
            HttpRequestView tab = base;
            tab.request_tab = shot.request_tab;
            tab.response_pane.response_tab = shot.response_tab;
            tab.response_pane.status = shot.status;
            if (std::string_view(shot.name) == "form_error") tab.document.body.body_mode = BodyMode::FormUrlEncoded;
            view.render(tab);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            ASSERT_TRUE(save_screenshot(view, fmt::format("http_tab_{}_{}", shot.name, dark ? "dark" : "light")));
            EXPECT_TRUE(test::shows_in_theme(view, dark)) << shot.name;
        }
    }
    apply_theme(true);
}

// Image previews in both themes: a WebP and an SVG picture, and bytes that do not decode.
TEST(HttpTabScreenshots, ImagePreviewsInBothThemes) {
    application();
    const std::vector<std::pair<const char*, HttpRequestView>> shots = {
        {"webp", tab_with_preview("image/webp", encoded_picture("webp"))},
        {"svg", tab_with_preview("image/svg+xml", svg_picture)},
        {"broken", tab_with_preview("image/png", "not a picture")},
    };
    for (bool dark : {true, false}) {
        apply_theme(dark);
        ASSERT_TRUE(brimlet::test::run_queued_work());  // the restyling of the switch, before the view is made
        Sent sent;
        HttpTabView view(sent.sender());
        view.resize(1024, 768);
        view.show();
        for (const auto& [name, tab] : shots) {
            view.render(tab);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            ASSERT_TRUE(save_screenshot(view, fmt::format("http_tab_image_{}_{}", name, dark ? "dark" : "light")));
            EXPECT_TRUE(test::shows_in_theme(view, dark)) << name;
            // A picture that decodes shows; bytes that do not say so instead.
            const bool broken = std::string_view(name) == "broken";
            EXPECT_EQ(find<QWidget>(&view, "responseImage")->isVisible(), !broken) << name;
            EXPECT_EQ(find<QWidget>(&view, "noImageText")->isVisible(), broken) << name;
        }
    }
    apply_theme(true);
}

}  // namespace
}  // namespace brimlet::gui::http_tab
