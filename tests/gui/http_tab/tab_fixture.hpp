/*
 * Drives the HTTP tab's pages on their own and records what they send. A page wrapper takes a
 * whole HttpRequestView, hands its base the part it draws, and turns the base's callbacks into
 * HttpRequestMessage values for the given sender. Sent keeps those values in order and unwraps
 * them again, so a test can ask for the inner message it expects. The other helpers find widgets
 * and build finished tabs to render, the image tab starting from the JSON one.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/gui_fixture.hpp"
#include "gui/http_tab/http_tab_view.hpp"
#include "gui/kit/auth_page.hpp"
#include "gui/kit/response_area.hpp"
#include "gui/kit/settings_page.hpp"
#include "ui/views/common/variant_parts.hpp"
#include "gui/icon_font.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/theme.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet::gui::http_tab::testing {

inline QApplication& application() { return test::qt_application(); }

// Shows a page on its own at the window's size, so that clicks and the pickers' popups reach it as a user's do.
inline void show_for_input(QWidget& page) {
    page.resize(1024, 768);
    page.show();
    // A failed ASSERT returns from this helper only, so the calling test runs on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
}

// Collects what a widget sends.
struct Sent {
    std::vector<HttpRequestMessage> messages;
    SendMessage sender() {
        // The callback holds a pointer to this Sent, which must stay in place and outlive the page
        // that uses it.
        return [this](HttpRequestMessage message) { messages.push_back(std::move(message)); };
    }
    // The message of type T inside the part's message the tab's message holds, or null.
    template <typename T>
    static const T* find(const HttpRequestMessage& message) {
        return std::visit(
            [](const auto& part) -> const T* {
                // std::get_if does not compile for a type the variant lacks, so a part that cannot
                // hold T has to take the null branch at compile time. The pointer returned leads
                // into the caller's message and lasts no longer than it.
                if constexpr (is_alternative_of<T, std::decay_t<decltype(part)>>) return std::get_if<T>(&part);
                else return nullptr;
            },
            static_cast<const HttpRequestMessageVariant&>(message));
    }
    // Looks at the newest message alone: after a T and then another kind it gives null, while
    // count<T>() still gives 1. The pointer leads into messages, so the next message sent may
    // invalidate it.
    template <typename T>
    const T* last() const {
        if (messages.empty()) return nullptr;
        return find<T>(messages.back());
    }
    template <typename T>
    std::size_t count() const {
        std::size_t n = 0;
        for (const auto& message : messages) n += find<T>(message) ? 1 : 0;
        return n;
    }
};

// The shared pages wired as the HTTP tab wires them, each rendering its part of a whole tab.
struct TabAuthPage : AuthPage {
    explicit TabAuthPage(SendMessage send)
        : AuthPage([send](AuthMessage message) { send(HttpRequestMessage(std::move(message))); },
                   [send](AuthAction action) { send(HttpRequestMessage(std::move(action))); }) {}
    // The base is named because this render hides AuthPage's own.
    void render(const HttpRequestView& tab) { AuthPage::render(tab.document.auth); }
};

struct TabSettingsPage : SettingsPage {
    explicit TabSettingsPage(SendMessage send)
        : SettingsPage({
              .edit = [send](SettingsMessage message) { send(HttpRequestMessage(std::move(message))); },
              .theme = [send](HighlightTheme theme) { send(http_msg::HighlightThemeSelected{theme}); },
              .clear_keychain = [send] { send(http_msg::ClearKeychainRequested{}); },
          }) {}
    void render(const HttpRequestView& tab) { SettingsPage::render(tab.document.request_config, tab.highlight_theme); }
};

struct TabResponseArea : ResponseArea {
    explicit TabResponseArea(SendMessage send)
        : ResponseArea([send](ResponseAreaMessage message) { send(widen<HttpRequestMessage>(std::move(message))); }) {}
    void render(const HttpRequestView& tab) {
        ResponseArea::render(tab.response_pane, tab.document.method, tab.highlight_theme);
    }
};

template <typename W>
W* find(QWidget* root, const char* name) {
    W* widget = root->findChild<W*>(QString::fromUtf8(name));
    // A miss is recorded but does not stop the test, so callers still get null and must not
    // dereference it. A child with the right name but another type is a miss too.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline std::string text_of(QLabel* label) { return label->text().toStdString(); }
inline std::string text_of(QLineEdit* edit) { return edit->text().toStdString(); }

// A finished JSON response, as the display preparation leaves the tab.
inline HttpRequestView tab_with_json_response() {
    HttpRequestView tab = new_http_tab(1);
    tab.document.url = "http://127.0.0.1:8080/todos/1";
    tab.response_pane.status = request_status::Done{};
    HttpResponse response;
    response.url = tab.document.url;
    response.method = parse_http_method("GET");
    response.status = 200;
    response.headers = {{"Content-Type", "application/json"}, {"Content-Length", "83"}};
    response.body = R"({"completed":false,"id":1,"title":"delectus aut autem","userId":1})";
    response.duration = Duration::from_millis(42);
    response.size = 83;
    // This copies the response, so fields set on the local afterwards would not reach the tab.
    tab.response_pane.response = std::make_shared<const HttpResponse>(response);
    tab.response_pane.response_status = 200;
    tab.response_pane.response_duration = response.duration;
    tab.response_pane.response_size = response.size;
    tab.response_pane.response_content_type = "application/json";
    tab.response_pane.response_editor = text_editor_with_text(
        "{\n  \"completed\": false,\n  \"id\": 1,\n  \"title\": \"delectus aut autem\",\n  \"userId\": 1\n}");
    return tab;
}

// The same colour as the fill of svg_picture: #3080d0 is 48, 128, 208.
inline const QColor preview_colour(48, 128, 208);

// An 8 x 6 picture of one colour in the given format, as a server would send it.
inline std::string encoded_picture(const char* format) {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(preview_colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);  // lossless WebP, so the colour comes back exactly
    // A format Qt has no writer for fails here with the writer's reason, and the bytes are still
    // returned.
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes.toStdString();
}

inline const char* const svg_picture =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="60">)"
    R"(<rect width="80" height="60" fill="#3080d0"/></svg>)";

// A finished image response with its preview on, as the display preparation leaves the tab.
inline HttpRequestView tab_with_preview(const std::string& content_type, std::string bytes) {
    HttpRequestView tab = tab_with_json_response();
    tab.response_pane.response_content_type = content_type;
    // The shared response is const, so a changed copy replaces it. Status, duration, size and the
    // JSON body carry over; the picture is only in response_image.
    HttpResponse response = *tab.response_pane.response;
    response.headers = {{"Content-Type", content_type}};
    tab.response_pane.response = std::make_shared<const HttpResponse>(response);
    tab.response_pane.response_image = ImageBytes{std::make_shared<const std::string>(std::move(bytes))};
    tab.response_pane.show_image = true;
    // The 100 is fixed text, not the length of the bytes passed in.
    tab.response_pane.response_editor = text_editor_with_text("[Image: 100 bytes, base64 decoded for preview]");
    return tab;
}

}  // namespace brimlet::gui::http_tab::testing
