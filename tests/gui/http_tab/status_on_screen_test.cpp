// What tells the user what the tab is doing stays where they look: at 1024 x 768 with an environment chosen, the
// idle hint and "Sending request..." are in the visible part of the tab, beside the controls that act on them.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "support/held_answer.hpp"
#include "support/http_server.hpp"

namespace brimlet {
namespace {

struct StatusOnScreen : test::HostFixture {
    test::LoopbackHttpServer server;
    test::HeldAnswer held;

    void SetUp() override {
        HostFixture::SetUp();
        server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            held.hold()();
            response.set_content("{}", "application/json");
        });
        server.start();
        BootedApp app = test::boot_in_memory(secrets.store);
        app.state.environments = {test::environment(1, "staging", {{"base", server.url("")}})};
        start(std::move(app));
        host->window().resize(1024, 768);
        ASSERT_TRUE(test::choose(find<QComboBox>("environmentPickList"), QStringLiteral("staging")));
    }

    // Whether the whole widget lies inside the part of the tab's scroll area on screen, and inside the window.
    ::testing::AssertionResult in_view(const char* name) {
        QWidget* widget = shown<QWidget>(name);
        if (widget == nullptr) return ::testing::AssertionFailure() << name << " is not shown";
        auto* viewport = shown<QScrollArea>("httpTabScroll")->viewport();
        const QRect box(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        if (!viewport->rect().contains(box)) {
            return ::testing::AssertionFailure() << name << " at " << box.y() << ".." << box.bottom()
                                                 << " of a view " << viewport->height() << " high";
        }
        const QRect in_window(widget->mapTo(&host->window(), QPoint(0, 0)), widget->size());
        if (!host->window().rect().contains(in_window)) return ::testing::AssertionFailure() << name << " leaves the window";
        return ::testing::AssertionSuccess();
    }
    // Switches the theme with the header's button when it is not the one asked for.
    void use_theme(bool dark) {
        if (host->state().dark_mode != dark) {
            ASSERT_TRUE(test::click(find<QWidget>("themeButton")));
        }
        ASSERT_TRUE(test::run_queued_work());
    }
};

TEST_F(StatusOnScreen, HintAndSendingTextAreInViewInBothThemes) {
    for (bool dark : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(use_theme(dark));
        const char* theme = dark ? "dark" : "light";
        EXPECT_TRUE(in_view("responseHint")) << theme;
        EXPECT_TRUE(in_view("sendButton")) << theme;
        EXPECT_TRUE(test::save_screenshot(host->window(), std::string("status_idle_") + theme));
    }

    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QStringLiteral("{{base}}/slow")));
    ASSERT_TRUE(test::click(shown<gui::GlyphButton>("sendButton")));
    ASSERT_TRUE(test::wait_for([&] { return held.holding() == 1; }));
    ASSERT_TRUE(test::wait_for([&] { return shown<QLabel>("sendingText") != nullptr; }));
    for (bool dark : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(use_theme(dark));
        const char* theme = dark ? "dark" : "light";
        EXPECT_TRUE(in_view("sendingText")) << theme;
        EXPECT_TRUE(in_view("spinner")) << theme;
        EXPECT_TRUE(in_view("sendButton")) << theme;  // Cancel while sending
        EXPECT_TRUE(test::save_screenshot(host->window(), std::string("status_sending_") + theme));
    }
    held.release();
    ASSERT_TRUE(test::wait_for([&] { return shown<QLabel>("responseStatus")->text() == QStringLiteral("  200  "); }));
}

// With both side panels open the tab has half the window: the texts wrap in it and the controls stay in view.
TEST_F(StatusOnScreen, BesideBothSidePanelsTextsWrapAndControlsStay) {
    ASSERT_TRUE(test::click(find<QWidget>("historyButton")));
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    ASSERT_TRUE(test::run_queued_work());
    EXPECT_TRUE(in_view("responseHint"));
    EXPECT_TRUE(in_view("sendButton"));
    EXPECT_TRUE(in_view("codeButton"));

    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QStringLiteral("{{base}}/slow")));
    ASSERT_TRUE(test::click(shown<gui::GlyphButton>("sendButton")));
    ASSERT_TRUE(test::wait_for([&] { return held.holding() == 1; }));
    ASSERT_TRUE(test::run_queued_work());
    EXPECT_TRUE(in_view("sendingText"));
    EXPECT_TRUE(in_view("sendButton"));
    EXPECT_TRUE(test::save_screenshot(host->window(), "status_sending_beside_panels"));
    held.release();
    ASSERT_TRUE(test::wait_for([&] { return shown<QLabel>("responseStatus")->text() == QStringLiteral("  200  "); }));
    ASSERT_TRUE(test::run_queued_work());
    for (const char* control : {"copyResponseButton", "wrapToggleButton", "sendButton", "codeButton"}) {
        EXPECT_TRUE(in_view(control)) << control;
    }
    EXPECT_TRUE(test::save_screenshot(host->window(), "status_done_beside_panels"));
}

}  // namespace
}  // namespace brimlet
