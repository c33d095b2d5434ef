/*
 * Clicks keys at the window's native handle and checks which messages reach the update loop, and
 * what they change in the state and in the focused field. ShortcutKeys::press empties the shared
 * list `applied`, sends one key, lets the events settle and returns the list, so a result belongs
 * to that one press. The window tests therefore start the host first, set up tabs or focus, and
 * only then press. PressesSeen watches a field from inside to show that a shortcut's press did not
 * get that far. The last test needs no window: it calls gui::key_event_of directly with key codes,
 * modifiers and text.
 */
#include <QLineEdit>
#include <QPlainTextEdit>

#include "gui_fixture.hpp"
#include "gui/shortcut_filter.hpp"
#include "real_input.hpp"

namespace brimlet {
namespace {

using test::HostFixture;

struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::optional<Message> expected;  // none: no message
};

// Presses keys at the window, as the platform delivers them, and returns what reached the update loop.
struct ShortcutKeys : HostFixture {
    // The list is emptied first, so messages recorded during setup or by an earlier press do not
    // count. It is read after settling, because a message may be applied only once the event loop
    // has run.
    std::vector<Message> press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        applied.clear();
        QTest::keyClick(host->window().windowHandle(), key, modifiers);
        settle();
        return applied;
    }
};

TEST_F(ShortcutKeys, EachShortcutOfTheTableGivesItsMessageOnce) {
    start();
    // Ctrl+Enter would send the tab's request; in this mode it sends nothing, so no result arrives later.
    host->dispatch(shell_msg::SetMode{RequestKind::WebSocket});
    // With a field in focus, the rows without modifiers (N, Return) would go into that field and
    // could give its own message where the table expects none.
    if (auto* focused = QApplication::focusWidget()) focused->clearFocus();
    // The rows run in order on one host, so what a row changes is still there for the next; the
    // second Ctrl+E toggles the environment manager back before the rows after it. Digits count
    // from one and tabs from zero: Ctrl+5 gives SelectTab{4} even though the rows before open only
    // two tabs, and Ctrl+6 gives nothing. Extra Shift or Alt does not stop the arrows, but Shift
    // does stop Ctrl+N.
    const Press table[] = {
        {Qt::Key_Left, Qt::ControlModifier, shell_msg::PreviousTab{}},
        {Qt::Key_Right, Qt::ControlModifier, shell_msg::NextTab{}},
        {Qt::Key_N, Qt::ControlModifier, shell_msg::NewTab{}},
        {Qt::Key_T, Qt::ControlModifier, shell_msg::NewTab{}},
        {Qt::Key_W, Qt::ControlModifier, shell_msg::CloseActiveTab{}},
        {Qt::Key_D, Qt::ControlModifier, shell_msg::ToggleTheme{}},
        {Qt::Key_1, Qt::ControlModifier, shell_msg::SelectTab{0}},
        {Qt::Key_5, Qt::ControlModifier, shell_msg::SelectTab{4}},
        {Qt::Key_F, Qt::ControlModifier, shell_msg::ToggleResponseSearch{}},
        {Qt::Key_E, Qt::ControlModifier, env_msg::ToggleEnvironmentManager{}},
        {Qt::Key_E, Qt::ControlModifier, env_msg::ToggleEnvironmentManager{}},
        {Qt::Key_Return, Qt::ControlModifier, shell_msg::SendCurrent{}},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, shell_msg::SendCurrent{}},
        {Qt::Key_Return, Qt::NoModifier, std::nullopt},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, shell_msg::PreviousTab{}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier, shell_msg::PreviousTab{}},
        {Qt::Key_6, Qt::ControlModifier, std::nullopt},
        {Qt::Key_N, Qt::NoModifier, std::nullopt},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Home, Qt::ControlModifier, std::nullopt},
    };
    for (const Press& p : table) {
        const std::string keys = QKeySequence(p.key | p.modifiers).toString().toStdString();
        auto messages = press(p.key, p.modifiers);
        if (!p.expected) {
            // The focused widget is named in the failure because a field that took the key is a
            // likely source of an unexpected message.
            EXPECT_TRUE(messages.empty())
                << keys << " "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
        } else {
            // Exactly one: a shortcut handled twice fails here too. The check is fatal because the
            // next line reads the first element.
            ASSERT_EQ(messages.size(), 1u) << keys;
            EXPECT_EQ(messages[0], *p.expected) << keys;
        }
    }
}

TEST_F(ShortcutKeys, DigitsSelectByPosition) {
    start();
    // A new tab becomes the active one, so with three tabs the active index is 2 and Ctrl+2 has to
    // move it to 1.
    host->dispatch(shell_msg::NewTab{});
    host->dispatch(shell_msg::NewTab{});
    auto messages = press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(messages, std::vector<Message>{shell_msg::SelectTab{1}});
    EXPECT_EQ(host->state().active_tab, 1u);
}

TEST_F(ShortcutKeys, ShortcutsWorkWhileATextInputHasFocus) {
    start();
    host->dispatch(env_msg::SetEnvironmentManagerOpen{true});
    auto* input = find<QLineEdit>("newEnvironmentNameInput");
    ASSERT_TRUE(input);
    // A widget reports focus only while its window is active, so the window is activated first and
    // the events are processed before the check.
    input->activateWindow();
    input->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(input->hasFocus());

    auto typed = press(Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(input->text(), QStringLiteral("a"));  // the input got the key, and its own message is the only one
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0], Message(env_msg::NewEnvironmentNameChanged{"a"}));

    // Plain Enter is the input's own key, no shortcut: it creates the environment named.
    auto entered = press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(entered, std::vector<Message>{env_msg::CreateEnvironment{}});

    // The name input still has the keyboard here, yet Ctrl+E gives one message and closes the
    // manager that holds it.
    auto closed = press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(host->state().show_environment_manager);

    // The input that had the focus has gone from the screen with the manager, and shortcuts still
    // work: one tab at start plus the new one makes two.
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(host->state().tabs.size(), 2u);
}

// Counts the key presses that reach one widget, other than of the modifier keys themselves.
class PressesSeen : public QObject {
public:
    // The watched widget is the parent, so the counter dies with it at the latest. Deleting the
    // counter earlier removes the filter.
    explicit PressesSeen(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false passes the event on, so counting does not change what the field does with
    // it. The press of Ctrl itself is part of the key combination and is not counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Control) ++count;
        return false;
    }
};

// A window-wide shortcut is the window's: the focused field never gets the press, so a key the field would take
// as an edit of its own (Ctrl+D deletes forward where Qt follows the X11 bindings) changes nothing in it.
TEST_F(ShortcutKeys, AShortcutChangesNothingInTheFocusedField) {
    start();
    QLineEdit* url = nullptr;
    QPlainTextEdit* body = nullptr;
    // Several widgets may carry this name, one for each place it is built, so the one on screen is
    // picked.
    for (auto* input : host->window().findChildren<QLineEdit*>(QStringLiteral("urlInput"))) {
        if (input->isVisible()) url = input;
    }
    for (auto* editor : host->window().findChildren<QPlainTextEdit*>(QStringLiteral("bodyEditor"))) {
        if (editor->isVisible()) body = editor;
    }
    ASSERT_TRUE(url && body);
    ASSERT_TRUE(test::type_into(url, QStringLiteral("https://api.test/orders")));
    ASSERT_TRUE(test::click(body));
    QTest::keyClicks(body, QStringLiteral("{\"a\": 1}"));
    settle();

    // Gives the loop below one way to read text and cursor from two widget classes that share no
    // such interface.
    struct Field {
        QWidget* widget;
        std::function<QString()> text;
        std::function<int()> cursor;
    };
    const Field fields[] = {
        {url, [&] { return url->text(); }, [&] { return url->cursorPosition(); }},
        {body, [&] { return body->toPlainText(); }, [&] { return body->textCursor().position(); }},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.widget->objectName().toStdString());
        ASSERT_TRUE(test::click(field.widget));
        // The cursor at the start, then the whole text selected: both what Ctrl+D would delete.
        for (bool select_all : {false, true}) {
            if (select_all) {
                test::press_key(field.widget, Qt::Key_A, Qt::ControlModifier);
            } else {
                // For the URL the cursor is at 0 in this round and at 23, the end of the text,
                // after selecting everything. A forward delete would take the first character here
                // and the whole text in the other round.
                test::press_key(field.widget, Qt::Key_Home);
            }
            const QString text = field.text();
            const int cursor = field.cursor();
            // Made after the keys that prepare the round, so those are not counted and the count
            // starts at zero.
            auto* seen = new PressesSeen(field.widget);
            const bool dark = host->state().dark_mode;
            EXPECT_EQ(press(Qt::Key_D, Qt::ControlModifier), std::vector<Message>{shell_msg::ToggleTheme{}});
            // Compared with the value before the press, since the theme flips once in every round.
            EXPECT_NE(host->state().dark_mode, dark);
            EXPECT_EQ(press(Qt::Key_1, Qt::ControlModifier), std::vector<Message>{shell_msg::SelectTab{0}});
            EXPECT_EQ(field.text(), text);
            EXPECT_EQ(field.cursor(), cursor);
            EXPECT_EQ(QApplication::focusWidget(), field.widget);
            EXPECT_EQ(seen->count, 0) << "the field got the shortcut's press";
            // Without this the filters would pile up on the field, one for each round.
            delete seen;
        }
    }
}

TEST(KeyEventOf, LettersFollowShiftAndIgnoreTheControlCharacter) {
    // Ctrl+N can arrive with the control character 0x0e as its text (N is the 14th letter). The
    // letter has to come from the key code, giving "n", or "N" with Shift. std::get throws when
    // the key is of the other kind, so these lines also check letter against named key.
    auto letter = gui::key_event_of(Qt::Key_N, Qt::ControlModifier, QString(QChar(0x0e)), true);
    EXPECT_EQ(std::get<std::string>(letter.key), "n");
    EXPECT_TRUE(letter.ctrl);
    auto shifted = gui::key_event_of(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, QString(), true);
    EXPECT_EQ(std::get<std::string>(shifted.key), "N");
    // Enter on the keypad counts as Enter, and the last argument comes back as `pressed`. A key
    // without a name of its own here, such as F5, becomes Other.
    auto enter = gui::key_event_of(Qt::Key_Enter, Qt::KeypadModifier, QString(), false);
    EXPECT_EQ(std::get<NamedKey>(enter.key), NamedKey::Enter);
    EXPECT_FALSE(enter.pressed);
    EXPECT_EQ(std::get<NamedKey>(gui::key_event_of(Qt::Key_F5, Qt::NoModifier, QString(), true).key), NamedKey::Other);
}

}  // namespace
}  // namespace brimlet
