#include <gtest/gtest.h>

#include "ui/shortcuts.hpp"

namespace brimlet {
namespace {

namespace m = message;

KeyEvent press(std::variant<NamedKey, std::string> key, bool ctrl) { return KeyEvent{true, std::move(key), ctrl}; }

// The variant index of the message a press gives; -1 for none.
int mapped(const KeyEvent& event) {
    auto message = shortcut_key_map(event);
    return message ? static_cast<int>(message->index()) : -1;
}

int index_of(Message message) { return static_cast<int>(message.index()); }

TEST(Shortcuts, TheTable) {
    struct Case {
        KeyEvent event;
        int expected;
    };
    const Case cases[] = {
        {press(NamedKey::ArrowLeft, true), index_of(m::PreviousTab{})},
        {press(NamedKey::ArrowRight, true), index_of(m::NextTab{})},
        {press("n", true), index_of(m::NewTab{})},
        {press("t", true), index_of(m::NewTab{})},
        {press("w", true), index_of(m::CloseActiveTab{})},
        {press("d", true), index_of(m::ToggleTheme{})},
        {press("f", true), index_of(m::ToggleResponseSearch{})},
        {press("e", true), index_of(m::ToggleEnvironmentManager{})},
        {press(NamedKey::Enter, true), index_of(m::SendCurrent{})},
        {press(NamedKey::Enter, false), index_of(m::WebSocketSendComposer{})},
        {press("1", true), index_of(m::SelectTab{})},
        // Nothing else maps.
        {press("6", true), -1},
        {press("N", true), -1},
        {press("n", false), -1},
        {press("nn", true), -1},
        {press("", true), -1},
        {press(NamedKey::ArrowLeft, false), -1},
        {press(NamedKey::Other, true), -1},
        {press(NamedKey::Other, false), -1},
        {KeyEvent{false, "n", true}, -1},
        {KeyEvent{false, NamedKey::Enter, false}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(mapped(c.event), c.expected);
}

TEST(Shortcuts, DigitsSelectTabsZeroToFour) {
    for (int digit = 1; digit <= 5; ++digit) {
        auto message = shortcut_key_map(press(std::to_string(digit), true));
        ASSERT_TRUE(message);
        EXPECT_EQ(std::get<m::SelectTab>(*message).index, static_cast<std::size_t>(digit - 1));
    }
}

}  // namespace
}  // namespace brimlet
