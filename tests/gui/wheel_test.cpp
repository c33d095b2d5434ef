// The mouse wheel scrolls; it never changes a picker, spin box or tab bar that the user has not given the keyboard
// to, anywhere in the program.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "storage/database.hpp"
#include "storage/environments.hpp"
#include "support/capture_server.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

// sweep collects its controls with this test, and value_of below needs a branch for each class
// named here: a class added only here would give two empty strings to compare, which are equal
// whatever the wheel did. qobject_cast matches subclasses too, so a QSpinBox counts through
// QAbstractSpinBox.
bool changes_with_wheel(QWidget* widget) {
    return qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTabBar*>(widget);
}

QString value_of(QWidget* widget) {
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) return spin->text();
    // With no current tab the index is -1, and tabText then gives an empty string.
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) return tabs->tabText(tabs->currentIndex());
    return {};
}

// What the wheel must leave alone in the state, in one line.
std::string state_line(const AppState& state) {
    // at() throws when active_tab names no tab, so a bad index fails the test instead of reading
    // outside the list.
    const HttpRequestView& tab = state.tabs.at(state.active_tab);
    // sweep compares two of these lines as whole strings, so a state change is caught even when
    // the widget's own text stays the same. Enums go in as their numbers, and an unset environment
    // as "-".
    return fmt::format("mode {} tab {} method {} body {} raw {} page {} response tab {} env {} edited {} graphql {}",
                       static_cast<int>(state.mode), state.active_tab, tab.document.method,
                       static_cast<int>(tab.document.body.body_mode), static_cast<int>(tab.document.body.raw_body_type),
                       static_cast<int>(tab.request_tab), static_cast<int>(tab.response_pane.response_tab),
                       state.active_environment ? state.active_environment->name : "-",
                       state.environment_editor.edited_environment ? state.environment_editor.edited_environment->name : "-",
                       static_cast<int>(state.graphql_view.request_tab));
}

// SetUp fills the database file first and boots the program from it afterwards, so both
// environments exist when the window starts.
struct Wheel : test::HostFixture {
    test::TempDir data;
    test::CaptureServer server;

    void SetUp() override {
        HostFixture::SetUp();
        {
            // The inner block ends the life of db before boot_on_file opens the same directory.
            // Two environments give the environment picker another entry to move to if it wrongly
            // takes the wheel.
            auto db = open_file_database(data.path);
            ASSERT_TRUE(db);
            ASSERT_TRUE(insert_environment(*db, "dev"));
            ASSERT_TRUE(insert_environment(*db, "prod"));
        }
        start(test::boot_on_file(data.path, secrets.store));
        // The first test needs a tab taller than the window, so the size is fixed here rather than
        // left to the platform.
        host->window().resize(1024, 768);
        settle();
    }

    // Turns the wheel down and up over every such control on screen that does not have the keyboard: neither the
    // control nor the state changes.
    void sweep(const std::string& where) {
        // A control still focused from the last click or choice would be left out by the hasFocus
        // check below.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        // A state change can make a view delete and rebuild its widgets. QPointer turns null when
        // that happens, where a plain pointer would dangle.
        std::vector<QPointer<QWidget>> controls;
        for (QWidget* widget : host->window().findChildren<QWidget*>()) {
            // isVisible is false for a control on a hidden page, but stays true for one that is
            // merely scrolled out of view.
            if (changes_with_wheel(widget) && widget->isVisible() && widget->isEnabled() && !widget->hasFocus()) {
                controls.emplace_back(widget);
            }
        }
        // With no controls the loop below would pass without having tested anything.
        ASSERT_FALSE(controls.empty()) << where;
        const std::string state_before = state_line(host->state());
        for (const QPointer<QWidget>& control : controls) {
            if (control.isNull()) continue;  // a change made the view rebuild it: the state check below tells
            const std::string name = control->objectName().toStdString();
            const QString before = value_of(control);
            // The turns add up to three notches down, so they do not cancel out for a control that
            // starts on its first entry with room below it.
            for (int notches : {-1, -1, 1, -2}) {
                test::wheel(control, notches);
                if (control.isNull()) break;
            }
            // A failed ASSERT returns from sweep only; the test that called it goes on to its next
            // page.
            ASSERT_FALSE(control.isNull()) << where << ": " << name << " was rebuilt";
            EXPECT_EQ(value_of(control).toStdString(), before.toStdString()) << where << ": " << name;
            // A control may refuse the change and still take the focus from the wheel, and the
            // next notch would then change it.
            EXPECT_FALSE(control->hasFocus()) << where << ": " << name;
        }
        // This runs once after all controls, so a failure names the page but not the control that
        // caused it.
        EXPECT_EQ(state_line(host->state()), state_before) << where;
    }

    // The ASSERT macros need a function that returns void, so this helper and send_for_a_response
    // report failure through the test result, not a return value.
    void open_page(const char* tab_bar, const QString& label) {
        ASSERT_TRUE(test::choose_tab(shown<QTabBar>(tab_bar), label));
    }
    QScrollBar* tab_scroll_bar() { return shown<QScrollArea>("httpTabScroll")->verticalScrollBar(); }
    void send_for_a_response() {
        ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QString::fromStdString(server.url("/r"))));
        ASSERT_TRUE(test::click(shown<gui::GlyphButton>("sendButton")));
        // The text must match exactly, with both spaces on each side. Any other status keeps the
        // wait going until the ten seconds run out, and the test fails.
        ASSERT_TRUE(test::wait_for([&] { return shown<QLabel>("responseStatus")->text() == QStringLiteral("  200  "); },
                                   std::chrono::seconds(10)));
    }
};

// The last part is the counter-check: a picker that ignored the wheel for good would pass
// everything before it, but fail once it has the keyboard.
TEST_F(Wheel, OverTheHttpTabItScrollsTheTabInsteadOfChangingAControl) {
    QScrollBar* scroll = tab_scroll_bar();
    ASSERT_GT(scroll->maximum(), 0) << "the tab is taller than the window at 1024 x 768";

    // The reporter's two: the method picker and Body Type.
    for (const char* name : {"methodPicker", "bodyModePicker"}) {
        // Each round starts from the top, since the notch before left the tab scrolled and a bar
        // already at its end could not rise further.
        scroll->setValue(0);
        auto* picker = shown<QComboBox>(name);
        const QString before = picker->currentText();
        test::wheel(picker, -1);
        EXPECT_EQ(picker->currentText(), before) << name;
        EXPECT_GT(scroll->value(), 0) << name << ": the tab did not scroll";
    }
    EXPECT_EQ(host->state().tabs[0].document.method, "GET");
    EXPECT_EQ(host->state().tabs[0].document.body.body_mode, BodyMode::Text);

    // The response tabs, met while scrolling down the OAuth 2.0 form.
    send_for_a_response();
    open_page("requestTabs", QStringLiteral("Authorization"));
    ASSERT_TRUE(test::choose(shown<QComboBox>("authKindPicker"), QStringLiteral("OAuth 2.0")));
    auto* response_tabs = shown<QTabBar>("responseTabs");
    // The form is as tall as it needs: the response tabs come after it.
    for (QWidget* up = response_tabs->parentWidget(); up; up = up->parentWidget()) {
        // Other scroll areas may lie between the tabs and the HTTP tab, so the right one is known
        // by its scroll bar. Margins of 0 scroll no further than it takes to show the widget.
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area && area->verticalScrollBar() == scroll) area->ensureWidgetVisible(response_tabs, 0, 0);
    }
    const int before_wheel = scroll->value();
    // There must be room left below, or the later check that the value rose could not hold.
    ASSERT_LT(before_wheel, scroll->maximum());
    test::wheel(response_tabs, -1);
    EXPECT_EQ(response_tabs->tabText(response_tabs->currentIndex()), QStringLiteral("Body"));
    EXPECT_EQ(host->state().tabs[0].response_pane.response_tab, ResponseTab::Body);
    EXPECT_GT(scroll->value(), before_wheel) << "the tab did not scroll";

    // Given the keyboard, a picker takes the wheel.
    scroll->setValue(0);
    auto* method = shown<QComboBox>("methodPicker");
    method->setFocus(Qt::TabFocusReason);
    settle();
    // Without the focus the picker would rightly ignore the wheel, and the next check would fail
    // for the wrong reason.
    ASSERT_TRUE(method->hasFocus());
    test::wheel(method, -1);
    EXPECT_EQ(method->currentText(), QStringLiteral("POST"));
    EXPECT_EQ(host->state().tabs[0].document.method, "POST");
}

// One window goes through all the pages in turn, and each step builds on the choices made before
// it.
TEST_F(Wheel, NoControlAnywhereChangesUnderTheWheel) {
    // With a single open tab a stray wheel turn could not move active_tab, so a second one is
    // opened.
    host->dispatch(shell_msg::NewTab{});
    settle();
    ASSERT_TRUE(test::choose(find<QComboBox>("environmentPickList"), QStringLiteral("dev")));
    sweep("HTTP body page");
    send_for_a_response();
    sweep("HTTP response");
    ASSERT_TRUE(test::choose(shown<QComboBox>("bodyModePicker"), QStringLiteral("Multipart/Form-Data")));
    sweep("HTTP multipart body");
    open_page("requestTabs", QStringLiteral("Authorization"));
    // Each kind is swept on its own, because choosing one replaces the controls of the other.
    for (const char* kind : {"API Key", "OAuth 2.0"}) {
        ASSERT_TRUE(test::choose(shown<QComboBox>("authKindPicker"), QString::fromLatin1(kind)));
        sweep(std::string("HTTP authorization ") + kind);
    }
    open_page("requestTabs", QStringLiteral("Settings"));
    sweep("HTTP settings");
    ASSERT_TRUE(test::click(shown<QWidget>("codeButton")));
    sweep("HTTP code panel");

    ASSERT_TRUE(test::click(find<QWidget>("historyButton")));
    ASSERT_TRUE(test::click(find<QWidget>("collectionsButton")));
    sweep("side panels");

    // state_line still reads the active HTTP tab in the other modes, so a change to the HTTP
    // request made from here on is caught too.
    ASSERT_TRUE(test::choose(find<QComboBox>("modePickList"), QStringLiteral("GraphQL")));
    sweep("GraphQL query");
    open_page("graphqlRequestTabs", QStringLiteral("Authorization"));
    ASSERT_TRUE(test::choose(shown<QComboBox>("authKindPicker"), QStringLiteral("API Key")));
    sweep("GraphQL authorization");

    ASSERT_TRUE(test::choose(find<QComboBox>("modePickList"), QStringLiteral("WebSocket")));
    sweep("WebSocket");

    ASSERT_TRUE(test::click(find<QWidget>("manageEnvironmentsButton")));
    // state_line holds the edited environment, so a slip from dev to prod would show there as well
    // as in the picker.
    ASSERT_TRUE(test::choose(find<QComboBox>("editedEnvironmentPickList"), QStringLiteral("dev")));
    sweep("environment manager");
}

}  // namespace
}  // namespace brimlet
