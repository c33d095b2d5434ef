/*
 * Drives the main window through a host fixture and checks what a user would see and do. A typical
 * test boots the host with start(), or with a BootedApp whose state was filled beforehand, then
 * acts by mouse, keys or dispatched messages. It compares two sides afterwards: host->state() for
 * the model, and widgets looked up by object name for the view. Those object names are therefore
 * part of a contract, and renaming a widget breaks lookups here even if the program still works.
 * Where sizes or positions are measured, the event loop runs first, because Qt applies layouts
 * through posted events.
 */
#include <QAccessible>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextLayout>

#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "gui/environment_manager.hpp"
#include "gui/help_panel.hpp"
#include "gui/look.hpp"
#include "gui/toast_layer.hpp"

namespace brimlet {
namespace {

using test::HostFixture;

// Text is shaped: an emoji with a skin tone, typed in a field or received in a body, is one picture, not two.
TEST(InterfaceFont, ShapesEmojiSequencesIntoOneGlyph) {
    // This test has no fixture, so it must obtain the application object itself;
    // QApplication::font() and text shaping need one.
    test::qt_application();
    QTextLayout layout(QString::fromUtf8("\U0001F44D\U0001F3FD"), QApplication::font());
    // The layout has no glyphs until a line has been created between beginLayout() and
    // endLayout().
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Text is split into runs by font, so the glyphs are summed over all runs. Two code points
    // drawn apart count 2, in one run or in two.
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes().size();
    EXPECT_EQ(glyphs, 1);
}

TEST_F(HostFixture, TitleAndSize) {
    start();
    EXPECT_EQ(host->window().windowTitle(), QStringLiteral("Brimlet Client"));
    EXPECT_EQ(host->window().size(), QSize(1024, 768));
    // pixelSize() answers -1 for a font whose size was set in points, so this also checks that the
    // size was given in pixels.
    EXPECT_EQ(QApplication::font().pixelSize(), 16);
    // Fusion, behind the proxy that stretches its button panels.
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    // The cast gives null when the application style is no proxy; the test must stop here before
    // asking for its base style.
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
}

TEST_F(HostFixture, IconsComeFromTheLucideFontByGlyphName) {
    EXPECT_EQ(gui::icon_font_family(), QStringLiteral("lucide"));
    // The font's own map decides: these two differ from older releases of the font.
    EXPECT_EQ(gui::icon_code_point("folder"), 0xE0DCu);
    // An unknown name gives 0 instead of an error, which is why the loop below treats 0 as a
    // missing glyph.
    EXPECT_EQ(gui::icon_code_point("info"), 0xE0FEu);
    EXPECT_EQ(gui::icon_code_point("no-such-glyph"), 0u);
    QFontMetrics metrics(gui::icon_font(16));
    for (const char* glyph : {"save", "upload", "download", "trash", "x", "plus", "history", "folder", "sun", "moon",
                              "settings", "chevron-down", "chevron-right", "circle-check", "circle-x",
                              "triangle-alert", "info"}) {
        const char32_t code = gui::icon_code_point(glyph);
        ASSERT_NE(code, 0u) << glyph;
        // A code for the name does not show that there is a picture to draw, so the font itself is
        // asked as well.
        EXPECT_TRUE(metrics.inFontUcs4(code)) << glyph;
    }
    // Only the glyphs the program names are embedded: this one is in the full font, never on screen.
    EXPECT_EQ(gui::icon_code_point("a-arrow-down"), 0u);
    // Asked by number, because the name lookup above answers 0 and leaves no code to ask the font
    // for.
    EXPECT_FALSE(metrics.inFontUcs4(0xE58A));
}

// A URL with "&" titles its tab with the "&" itself: no letter after it becomes underlined or a shortcut.
TEST_F(HostFixture, AnAmpersandInATabTitleIsShownAsItIs) {
    start();
    auto* tabs = find<QTabBar>("tabBar");
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QStringLiteral("{{tok}}&v=")));
    // The accessible name is the title as displayed, after Qt has taken out the marks for shortcut
    // letters. A bare "&v" in the tab text would come out here as "v".
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
    ASSERT_TRUE(bar != nullptr && bar->childCount() >= 1);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), QStringLiteral("GET {{tok}}&v="));
    EXPECT_TRUE(test::save_screenshot(*tabs, "tab_title_ampersand"));

    // With another tab in front, Alt+V (the shortcut "&v" would make) leaves it in front.
    ASSERT_TRUE(test::click(find<QPushButton>("newTabButton")));
    ASSERT_EQ(tabs->currentIndex(), 1);
    // Sent to the native window and not to a widget, so that Qt looks for a matching shortcut as
    // it does for a real key press.
    QTest::keyClick(host->window().windowHandle(), Qt::Key_V, Qt::AltModifier);
    test::settle_events();
    // The tab with "&v" in its title is number 0. A shortcut made from it would bring 0 to the
    // front, both in the tab bar and in the state.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(host->state().active_tab, 1u);
}

TEST_F(HostFixture, TabsOpenSwitchAndClose) {
    start();
    auto* close = find<QPushButton>("closeTabButton");
    auto* tabs = find<QTabBar>("tabBar");
    ASSERT_TRUE(close && tabs);
    // The last tab cannot be closed: the button is disabled with one tab, enabled with two, and
    // disabled again once one is left.
    EXPECT_FALSE(close->isEnabled());
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("GET https://jsonplaceholder.t..."));

    // QTest::mouseClick delivers its events before it returns, so state and widgets can be
    // compared on the next lines without running the event loop.
    QTest::mouseClick(find<QPushButton>("newTabButton"), Qt::LeftButton);
    EXPECT_EQ(host->state().tabs.size(), 2u);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(close->isEnabled());

    // The new tab is in front at this point; a click in the middle of the first tab's rectangle
    // must carry the change from the tab bar into the state.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(host->state().active_tab, 0u);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(host->state().tabs.size(), 1u);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_FALSE(close->isEnabled());
}

TEST_F(HostFixture, ThemeButtonSwitchesThePalette) {
    start();
    auto* theme = find<gui::GlyphButton>("themeButton");
    ASSERT_TRUE(theme);
    // The label names the theme a click leads to, not the current one: " Light" while the window
    // is dark, " Dark" afterwards.
    EXPECT_EQ(theme->label_text(), QStringLiteral(" Light"));
    const QColor dark_window = QApplication::palette().color(QPalette::Window);
    QTest::mouseClick(theme, Qt::LeftButton);
    EXPECT_FALSE(host->state().dark_mode);
    EXPECT_EQ(theme->label_text(), QStringLiteral(" Dark"));
    EXPECT_EQ(theme->glyph_text(), gui::icon_text("moon"));
    EXPECT_NE(QApplication::palette().color(QPalette::Window), dark_window);
    // The click itself stores the choice in the database; no separate save step comes before this
    // read.
    EXPECT_EQ(get_setting(host->services().db, "theme"), std::optional<std::string>("light"));
}

TEST_F(HostFixture, ModePickListSwitchesTheWorkArea) {
    start();
    auto* mode = find<QComboBox>("modePickList");
    auto* area = find<QStackedWidget>("workArea");
    ASSERT_TRUE(mode && area);
    EXPECT_EQ(mode->count(), 3);
    EXPECT_EQ(mode->itemText(0), QStringLiteral("HTTP"));
    EXPECT_EQ(mode->itemText(1), QStringLiteral("WebSocket"));
    EXPECT_EQ(mode->itemText(2), QStringLiteral("GraphQL"));
    // Built when their mode is first chosen, not at start-up.
    EXPECT_EQ(area->findChild<QWidget*>(QStringLiteral("graphqlArea")), nullptr);
    EXPECT_EQ(area->findChild<QWidget*>(QStringLiteral("websocketArea")), nullptr);
    // Pages are told apart by object name. Since they are built on first use, their place in the
    // stack need not match the row in the pick list.
    ASSERT_TRUE(test::choose(mode, 2));
    EXPECT_EQ(host->state().mode, RequestKind::GraphQL);
    EXPECT_EQ(area->currentWidget()->objectName(), QStringLiteral("graphqlArea"));
    ASSERT_TRUE(test::choose_with_keys(mode, 1));
    EXPECT_EQ(host->state().mode, RequestKind::WebSocket);
    EXPECT_EQ(area->currentWidget()->objectName(), QStringLiteral("websocketArea"));
    ASSERT_TRUE(test::choose(mode, 0));
    EXPECT_EQ(area->currentWidget()->objectName(), QStringLiteral("httpArea"));
}

TEST_F(HostFixture, EnvironmentPickListAndHelpPanel) {
    BootedApp app = test::boot_in_memory(secrets.store);
    // The ids 7 and 9 differ from the rows 0 and 1 on purpose of the check below: code that mixed
    // up row and id would not find id 7 for row 0. The state is filled before start(), so the
    // window is built with it.
    app.state.environments = {test::environment(7, "dev", {{"host", "h"}, {"token", "t"}}),
                              test::environment(9, "prod")};
    start(std::move(app));
    auto* picker = find<QComboBox>("environmentPickList");
    auto* help_button = find<QPushButton>("helpButton");
    ASSERT_TRUE(picker && help_button);
    EXPECT_EQ(picker->count(), 2);
    // Index -1 means nothing is selected, the case in which a combo box shows its placeholder
    // text.
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(picker->placeholderText(), QStringLiteral("No Environment"));
    EXPECT_FALSE(help_button->isVisible());

    ASSERT_TRUE(test::choose(picker, 0));
    ASSERT_TRUE(host->state().active_environment);
    EXPECT_EQ(host->state().active_environment->id, 7);
    EXPECT_EQ(picker->currentText(), QStringLiteral("dev"));
    EXPECT_TRUE(help_button->isVisible());

    QTest::mouseClick(help_button, Qt::LeftButton);
    auto* line = find<QLabel>("helpLine1");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("Available: host, token"));

    ASSERT_TRUE(test::choose_with_keys(picker, 1));
    // The label found before the switch is read again, so the open panel has to rewrite its first
    // line and not replace the label with a new one.
    EXPECT_EQ(line->text(), QStringLiteral("This environment has no variables."));
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_EQ(picker->currentText(), QStringLiteral("prod"));
}

// Every header control stays whole inside the main column: on one row when it fits, continued on a further line
// when the column is narrower (an active environment with its help button, both side panels open).
TEST_F(HostFixture, HeaderControlsAreNeverCutOff) {
    BootedApp app = test::boot_in_memory(secrets.store);
    app.state.environments = {test::environment(1, "staging")};
    start(std::move(app));
    // The help button shows only while an environment is active, and check() requires each named
    // control to be visible.
    host->dispatch(env_msg::SelectEnvironment{1});
    const char* names[] = {"newTabButton", "closeTabButton", "historyButton", "collectionsButton", "themeButton",
                           "modePickList", "environmentPickList", "manageEnvironmentsButton", "helpButton"};
    // A failed ASSERT inside the lambda leaves only the lambda, not the test, so the later
    // situations are still checked. The situation text tells in the output which one failed.
    auto check = [&](const char* situation) {
        QCoreApplication::processEvents();
        auto* column = find<QWidget>("mainColumn");
        auto* header = find<QWidget>("header");
        ASSERT_TRUE(column && header);
        // Both start at -1, so a first control at the very top left passes the comparison of
        // neighbours.
        int previous_right = -1;
        int previous_top = -1;
        for (const char* name : names) {
            auto* control = find<QWidget>(name);
            ASSERT_TRUE(control && control->isVisible()) << name << " " << situation;
            // Translated into the column's coordinates, since the column is what may cut the
            // control off.
            const QRect box(control->mapTo(column, QPoint(0, 0)), control->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), column->size()).contains(box)) << name << " " << situation;
            // pos() is relative to the control's parent and is compared with the header's own
            // rectangle, which holds only while the controls are direct children of the header.
            EXPECT_TRUE(QRect(QPoint(0, 0), header->size()).contains(QRect(control->pos(), control->size())))
                << name << " " << situation;
            // Left to right in the row's order; a control further down starts a new line.
            if (box.top() <= previous_top + 2 && box.top() >= previous_top - 20) {
                // The same row means a top at most 2 lower or 20 higher than the previous one, as
                // controls differ in height. After a top of 10, a control at 8 must lie further
                // right; one at 44 begins a new line and may start at the left again.
                EXPECT_GT(box.left(), previous_right) << name << " " << situation;
            }
            previous_right = box.right();
            previous_top = box.top();
        }
        // The header grows when its controls wrap, and the work area has to move down with it.
        EXPECT_GE(find<QWidget>("workArea")->mapTo(column, QPoint(0, 0)).y(), header->height()) << situation;
    };
    check("default window");
    QTest::mouseClick(find<QPushButton>("historyButton"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("collectionsButton"), Qt::LeftButton);
    check("both side panels");

    // A second click on each button closes its panel, so the wide window below is measured with
    // the whole width for the main column.
    QTest::mouseClick(find<QPushButton>("historyButton"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("collectionsButton"), Qt::LeftButton);
    host->window().resize(1600, 768);
    QCoreApplication::processEvents();
    // Despite its name this is the vertical centre of the first button. Centres are compared
    // because controls of different heights in one row have different tops; the tolerance of 1
    // takes up rounding.
    const int row_top = find<QWidget>("newTabButton")->geometry().center().y();
    for (const char* name : names) {
        EXPECT_NEAR(find<QWidget>(name)->geometry().center().y(), row_top, 1) << name << ": one row when it fits";
    }
}

TEST_F(HostFixture, ToastsStackFromTheTopRightOldestFirst) {
    start();
    // Seven messages go in, six here and the failure after them, and five toasts stay. Numbers 1
    // and 2 drop out, so the front one is number 3.
    for (int i = 1; i <= 6; ++i) host->dispatch(shell_msg::ShowStatus{"Exported " + std::to_string(i) + " entries to x"});
    host->dispatch(shell_msg::ShowStatus{std::string("Export failed: disk")});
    auto* layer = host->window().toast_layer();
    const auto& toasts = layer->toasts();
    ASSERT_EQ(toasts.size(), 5u);
    EXPECT_EQ(toasts.front()->text(), QStringLiteral("Exported 3 entries to x"));
    EXPECT_EQ(toasts.back()->text(), QStringLiteral("Export failed: disk"));
    QCoreApplication::processEvents();
    // The point (width, 0) is the toast's top right corner. It must be 20 from the right and 20
    // from the top, that is at x 1004 in a window 1024 wide.
    const QPoint first = toasts.front()->mapTo(&host->window(), QPoint(toasts.front()->width(), 0));
    const QPoint second = toasts[1]->mapTo(&host->window(), QPoint(0, 0));
    EXPECT_EQ(first.x(), host->window().width() - 20);
    EXPECT_EQ(first.y(), 20);
    EXPECT_GT(second.y(), first.y());
    EXPECT_LE(toasts.front()->width(), 400);
    // The layer lies over the window, so clicks have to pass through it to the controls below.
    EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The failure's icon stands out from its toast (3:1, as any icon that means something) in both themes.
    for (int theme = 0; theme < 2; ++theme) {
        if (theme == 1) {
            ASSERT_TRUE(test::click(find<QPushButton>("themeButton")));
        }
        host->dispatch(shell_msg::ShowStatus{std::string("Export failed: disk")});
        test::settle_events();
        gui::ToastWidget* failure = layer->toasts().back();
        // A null name matches any QLabel, so the first direct label child is taken; the icon has
        // to be that one.
        auto* icon = failure->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(icon, nullptr);
        const QImage picture = test::picture_of(failure);
        // A pixel 4 below the top edge at half width lies in the padding above the text and gives
        // the plain background colour.
        const QColor background = picture.pixelColor(failure->width() / 2, 4);
        const QRect glyph(icon->mapTo(failure, QPoint()), icon->size());
        EXPECT_GE(test::strongest_contrast(picture, glyph, background), 3.0) << "theme " << theme;
    }
}

// A toast longer than a line wraps at the width a toast may take (400 with its padding) and is as tall as its
// lines, every line showing whole; a short one stays on one line, as narrow as its text.
TEST_F(HostFixture, LongToastsUseTheirWidthAndShowEveryLine) {
    start();
    // A success toast of a request: its URL is one word longer than the toast is wide.
    const std::string long_text = "200 http://127.0.0.1:8080/api/v2/users/42/orders/2025/invoices?page=2&limit=50&sort="
                                  "created_at - 12ms";
    // A short toast first: its box is kept and shows a later, longer toast.
    host->dispatch(shell_msg::ShowStatus{std::string("Exported 3 entries to x")});
    ASSERT_TRUE(test::run_queued_work());
    test::settle_events();
    // With the short toast from before, six have been shown and five stay. The first one drops
    // out, so toasts[0] is a long one and toasts[4] the last short one.
    for (int i = 0; i < 4; ++i) host->dispatch(shell_msg::ShowStatus{long_text});
    host->dispatch(shell_msg::ShowStatus{std::string("Exported 3 entries to x")});
    ASSERT_TRUE(test::run_queued_work());
    test::settle_events();
    const auto& toasts = host->window().toast_layer()->toasts();
    ASSERT_EQ(toasts.size(), 5u);
    gui::ToastWidget* wrapped = toasts[0];
    gui::ToastWidget* short_one = toasts[4];
    auto* text = wrapped->findChild<QLabel*>(QStringLiteral("toastText"));
    ASSERT_NE(text, nullptr);
    EXPECT_GE(wrapped->width(), 380);
    EXPECT_LE(wrapped->width(), 400);
    // The height needed at the current width, divided by the line spacing, gives the number of
    // lines: 60 at a spacing of 20 would be 3.
    const int lines = text->heightForWidth(text->width()) / text->fontMetrics().lineSpacing();
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 3) << "wrapped at about 400, not narrower";
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line shows";
    EXPECT_TRUE(wrapped->rect().contains(QRect(text->mapTo(wrapped, QPoint()), text->size())));
    // The 24 are the padding above and below the text together.
    EXPECT_GE(wrapped->height(), text->heightForWidth(text->width()) + 24);
    // No word runs past the box: a word longer than a line is broken.
    EXPECT_LE(text->sizeHint().width(), text->width() + 1) << text->sizeHint().width() << " > " << text->width();
    auto* short_text = short_one->findChild<QLabel*>(QStringLiteral("toastText"));
    // Equal, not just large enough: the label must not be stretched beyond its single line.
    EXPECT_EQ(short_text->height(), short_text->heightForWidth(short_text->width()));
    EXPECT_LT(short_one->width(), 300);
    EXPECT_LT(short_one->height(), wrapped->height());
    ASSERT_TRUE(test::save_screenshot(host->window(), "toast_wrapped"));
}

TEST_F(HostFixture, SidePanelsTakeTheirShares) {
    start();
    auto* main_column = find<QWidget>("mainColumn");
    ASSERT_TRUE(main_column);
    // Neither panel is on screen at start (they are built the first time they open).
    for (const char* name : {"historyPanel", "collectionsSidebar"}) {
        auto* panel = find<QWidget>(name);
        // A panel that was never opened may not exist yet, so a null pointer counts as not shown.
        EXPECT_TRUE(panel == nullptr || !panel->isVisible()) << name;
    }
    QTest::mouseClick(find<QPushButton>("historyButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* history = find<QWidget>("historyPanel");
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->isVisible());
    auto* unopened = find<QWidget>("collectionsSidebar");
    EXPECT_TRUE(unopened == nullptr || !unopened->isVisible());
    // The main column has three shares and the one panel has one. Without gaps a width of 1024
    // splits into 768 and 256. The tolerance is wide because tripling the panel's width also
    // triples its rounding.
    EXPECT_NEAR(main_column->width(), 3 * history->width(), 6);
    QTest::mouseClick(find<QPushButton>("collectionsButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* collections = find<QWidget>("collectionsSidebar");
    ASSERT_TRUE(collections);
    EXPECT_TRUE(collections->isVisible());
    // With both panels open the shares are 2, 1 and 1, so 1024 would split into 512, 256 and 256.
    EXPECT_NEAR(main_column->width(), 2 * history->width(), 6);
    EXPECT_NEAR(collections->width(), history->width(), 2);
    EXPECT_LT(history->x(), collections->x());
}

TEST_F(HostFixture, EnvironmentManagerFillsTheWindowUntilClosed) {
    BootedApp app = test::boot_in_memory(secrets.store);
    // The manager edits its own list in environment_editor, apart from the state.environments that
    // feeds the pick list in the header.
    app.state.environment_editor.environments = {test::environment(3, "staging", {{"a", "1"}})};
    start(std::move(app));
    QTest::mouseClick(find<QPushButton>("manageEnvironmentsButton"), Qt::LeftButton);
    auto* manager = host->window().environment_manager();
    EXPECT_TRUE(manager->isVisible());
    EXPECT_FALSE(host->window().main_screen()->isVisible());
    auto* name = find<QLineEdit>("environmentNameInput");
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->isVisible());  // nothing edited yet

    ASSERT_TRUE(test::choose(find<QComboBox>("editedEnvironmentPickList"), 0));
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("staging"));
    for (const char* input : {"environmentNameInput", "defaultEndpointInput", "newEnvironmentNameInput"}) {
        EXPECT_EQ(find<QLineEdit>(input)->textMargins(), QMargins(5, 5, 5, 5)) << input;
    }
    // Searched below the manager, so a field of the same name elsewhere in the window cannot be
    // found by mistake.
    EXPECT_EQ(manager->findChild<QLineEdit*>(QStringLiteral("keyInput"))->text(), QStringLiteral("a"));
    QTest::mouseClick(find<QPushButton>("deleteEnvironmentButton"), Qt::LeftButton);
    // Delete only opens a question at first. Cancelling hides it again and leaves the manager
    // open, which the close button below depends on.
    EXPECT_TRUE(find<QWidget>("confirmDeleteEnvironment")->isVisible());
    QTest::mouseClick(find<QPushButton>("cancelDeleteButton"), Qt::LeftButton);
    EXPECT_FALSE(find<QWidget>("confirmDeleteEnvironment")->isVisible());

    QTest::mouseClick(find<QPushButton>("closeEnvironmentManagerButton"), Qt::LeftButton);
    EXPECT_FALSE(host->state().show_environment_manager);
    EXPECT_TRUE(host->window().main_screen()->isVisible());
}

}  // namespace
}  // namespace brimlet
