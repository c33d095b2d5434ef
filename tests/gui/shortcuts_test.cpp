#include <QLineEdit>

#include "gui_fixture.hpp"
#include "gui/shortcut_filter.hpp"

namespace brimlet {
namespace {

using test::HostFixture;
namespace m = message;

int index_of(Message message) { return static_cast<int>(message.index()); }

struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expected;  // variant index of the message, -1 for none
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
    host->dispatch(m::SetMode{RequestKind::WebSocket});
    if (auto* focused = QApplication::focusWidget()) focused->clearFocus();
    const Press table[] = {
        {Qt::Key_Left, Qt::ControlModifier, index_of(m::PreviousTab{})},
        {Qt::Key_Right, Qt::ControlModifier, index_of(m::NextTab{})},
        {Qt::Key_N, Qt::ControlModifier, index_of(m::NewTab{})},
        {Qt::Key_T, Qt::ControlModifier, index_of(m::NewTab{})},
        {Qt::Key_W, Qt::ControlModifier, index_of(m::CloseActiveTab{})},
        {Qt::Key_D, Qt::ControlModifier, index_of(m::ToggleTheme{})},
        {Qt::Key_1, Qt::ControlModifier, index_of(m::SelectTab{})},
        {Qt::Key_5, Qt::ControlModifier, index_of(m::SelectTab{})},
        {Qt::Key_F, Qt::ControlModifier, index_of(m::ToggleResponseSearch{})},
        {Qt::Key_E, Qt::ControlModifier, index_of(m::ToggleEnvironmentManager{})},
        {Qt::Key_E, Qt::ControlModifier, index_of(m::ToggleEnvironmentManager{})},
        {Qt::Key_Return, Qt::ControlModifier, index_of(m::SendCurrent{})},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, index_of(m::SendCurrent{})},
        {Qt::Key_Return, Qt::NoModifier, index_of(m::WebSocketSendComposer{})},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, index_of(m::PreviousTab{})},
        {Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier, index_of(m::PreviousTab{})},
        {Qt::Key_6, Qt::ControlModifier, -1},
        {Qt::Key_N, Qt::NoModifier, -1},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_Home, Qt::ControlModifier, -1},
    };
    for (const Press& p : table) {
        auto messages = press(p.key, p.modifiers);
        if (p.expected < 0) {
            EXPECT_TRUE(messages.empty()) << QKeySequence(p.key | p.modifiers).toString().toStdString() << " "
                                          << (messages.empty() ? 0 : messages[0].index()) << " "
                                          << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
        } else {
            std::string got;
            for (const auto& message : messages) got += std::to_string(message.index()) + " ";
            ASSERT_EQ(messages.size(), 1u) << QKeySequence(p.key | p.modifiers).toString().toStdString() << ": " << got;
            EXPECT_EQ(static_cast<int>(messages[0].index()), p.expected)
                << QKeySequence(p.key | p.modifiers).toString().toStdString();
        }
    }
}

TEST_F(ShortcutKeys, DigitsSelectByPosition) {
    start();
    host->dispatch(m::NewTab{});
    host->dispatch(m::NewTab{});
    auto messages = press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::get<m::SelectTab>(messages[0]).index, 1u);
    EXPECT_EQ(host->app().active_tab, 1u);
}

TEST_F(ShortcutKeys, ShortcutsWorkWhileATextInputHasFocus) {
    start();
    host->dispatch(m::SetEnvironmentManagerOpen{true});
    auto* input = find<QLineEdit>("newEnvironmentNameInput");
    ASSERT_TRUE(input);
    input->activateWindow();
    input->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(input->hasFocus());

    auto typed = press(Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(input->text(), QStringLiteral("a"));  // the input got the key, and its own message is the only one
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<m::Environment>(typed[0]));

    auto entered = press(Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<m::WebSocketSendComposer>(entered[0]));

    auto closed = press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(host->app().show_environment_manager);

    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(host->app().tabs.size(), 2u);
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
