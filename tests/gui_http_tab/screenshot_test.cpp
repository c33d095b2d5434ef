/*
 * Draws the HTTP tab from hand-filled HttpRequestView values and saves the result as PNG files, in
 * both themes and for the request pages with the most controls. Each test changes fields of one
 * tab value, renders it again, lets the event loop lay out the widgets and only then grabs the
 * picture. The assertions cover little more than that a picture was written; its looks are for a
 * person to judge.
 */
#include <filesystem>

#include <QScrollArea>

#include "tab_fixture.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;

// The folder lies beside the binary directory, not in it: build/tests gives build/screenshots. An
// existing folder is no error for create_directories, so each test may call this.
std::filesystem::path screenshot_folder() {
    auto folder = std::filesystem::path(BRIMLET_TEST_BINARY_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// The tab with a JSON response and the code panel open, in both themes, for a look by eye.
TEST(HttpTabScreenshots, JsonResponseInBothThemes) {
    application();
    HttpRequestView tab = tab_with_json_response();
    tab.auth = auth::BearerToken{"token"};
    tab.search_open = true;
    tab.search_text = "id";
    tab.search_matches = {5, 30};
    tab.body_editor = text_editor_with_text("{\n  \"title\": \"hello\",\n  \"done\": false\n}");
    tab.raw_body_type = RawBodyType::Json;
    tab.method = "POST";
    for (bool dark : {true, false}) {
        // Set before the view is built, so the widgets are created under the theme they are
        // pictured in.
        apply_theme(dark);
        // Declared before the view that gets its sender, and so destroyed after it.
        Sent sent;
        HttpTabView view(sent.sender());
        view.resize(1024, 768);
        view.render(tab);
        view.show();
        QCoreApplication::processEvents();
        const auto file = screenshot_folder() / (dark ? "http_tab_dark.png" : "http_tab_light.png");
        ASSERT_TRUE(view.grab().save(QString::fromStdString(file.string()))) << file;
        // A floor of 1000 bytes catches a picture that was saved but is practically empty.
        EXPECT_GT(std::filesystem::file_size(file), 1000u);

        tab.show_code = true;
        tab.snippet_editor = text_editor_with_text(
            "curl -X POST 'http://127.0.0.1:8080/todos/1' \\\n  -H 'Content-Type: application/json' \\\n"
            "  -d '{\"title\": \"hello\"}'");
        view.render(tab);
        QCoreApplication::processEvents();
        const auto with_code = screenshot_folder() / (dark ? "http_tab_code_dark.png" : "http_tab_code_light.png");
        ASSERT_TRUE(view.grab().save(QString::fromStdString(with_code.string())));
        // The tab value is shared by both rounds; left on, the light round's first picture would
        // already show the code panel.
        tab.show_code = false;
    }
}

// The request pages that hold the most controls: OAuth 2.0 with a device code, settings with verification off,
// multipart rows.
TEST(HttpTabScreenshots, RequestPages) {
    application();
    apply_theme(true);
    HttpRequestView tab = new_http_tab();
    OAuth2Config config = default_oauth2_config();
    config.grant_type = GrantType::DeviceCode;
    config.user_code = "WDJB-MJHT";
    config.verification_uri = "https://idp.example/device";
    config.auto_polling = true;
    config.status = oauth2_status::AwaitingAuthorization{};
    tab.auth = auth::OAuth2{config};
    tab.request_config.tls.verify_ssl = false;
    tab.body_mode = BodyMode::Multipart;
    tab.multipart_rows = {{"note", "hello", 0, MultipartKind::Text}, {"upload", "/tmp/photo.png", 1, MultipartKind::File}};
    Sent sent;
    HttpTabView view(sent.sender());
    view.resize(1024, 768);
    view.show();
    const std::vector<std::pair<RequestTab, const char*>> pages = {
        {RequestTab::Authorization, "http_tab_auth_dark.png"},
        {RequestTab::Settings, "http_tab_settings_dark.png"},
        {RequestTab::Body, "http_tab_multipart_dark.png"},
    };
    for (const auto& [page, name] : pages) {
        tab.request_tab = page;
        view.render(tab);
        QCoreApplication::processEvents();
        // The page's whole content, also what lies beyond its scroll area.
        QWidget* shown = view.request_editor();
        // Two of the pages sit in a scroll area. For the body page the name stays null and the
        // request editor is grabbed as it stands.
        const char* area = page == RequestTab::Authorization ? "authTab" : page == RequestTab::Settings ? "settingsTab" : nullptr;
        if (area) shown = view.findChild<QScrollArea*>(QString::fromLatin1(area))->widget();
        const auto file = screenshot_folder() / name;
        ASSERT_TRUE(shown->grab().save(QString::fromStdString(file.string()))) << file;
    }
}

}  // namespace
}  // namespace brimlet::gui::http_tab
