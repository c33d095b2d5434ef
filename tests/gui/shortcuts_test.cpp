#include <QLineEdit>

#include "gui_fixture.hpp"
#include "gui/shortcut_filter.hpp"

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
    if (auto* focused = QApplication::focusWidget()) focused->clearFocus();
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
            EXPECT_TRUE(messages.empty())
                << keys << " "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
        } else {
            ASSERT_EQ(messages.size(), 1u) << keys;
            EXPECT_EQ(messages[0], *p.expected) << keys;
        }
    }
}

TEST_F(ShortcutKeys, DigitsSelectByPosition) {
    start();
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

    auto closed = press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(host->state().show_environment_manager);

    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(host->state().tabs.size(), 2u);
}

TEST(KeyEventOf, LettersFollowShiftAndIgnoreTheControlCharacter) {
    auto letter = gui::key_event_of(Qt::Key_N, Qt::ControlModifier, QString(QChar(0x0e)), true);
    EXPECT_EQ(std::get<std::string>(letter.key), "n");
    EXPECT_TRUE(letter.ctrl);
    auto shifted = gui::key_event_of(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, QString(), true);
    EXPECT_EQ(std::get<std::string>(shifted.key), "N");
    auto enter = gui::key_event_of(Qt::Key_Enter, Qt::KeypadModifier, QString(), false);
    EXPECT_EQ(std::get<NamedKey>(enter.key), NamedKey::Enter);
    EXPECT_FALSE(enter.pressed);
    EXPECT_EQ(std::get<NamedKey>(gui::key_event_of(Qt::Key_F5, Qt::NoModifier, QString(), true).key), NamedKey::Other);
}

}  // namespace
}  // namespace brimlet
