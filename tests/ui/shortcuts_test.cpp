/*
 * Feeds key events to shortcut_key_map and compares the optional Message it returns, with nullopt
 * meaning that the key maps to nothing. One test walks a table of mapped and unmapped keys, the
 * other counts through the digit keys. No state passes between the cases, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include "ui/message.hpp"
#include "ui/shortcuts.hpp"

namespace brimlet {
namespace {

KeyEvent press(std::variant<NamedKey, std::string> key, bool ctrl) { return KeyEvent{true, std::move(key), ctrl}; }

TEST(Shortcuts, TheTable) {
    struct Case {
        KeyEvent event;
        std::optional<Message> expected;
    };
    // Text keys must match whole and in the given case: "n" with ctrl opens a tab, while "N", "nn"
    // and "" give nullopt. The entries built without press set the first KeyEvent member to false,
    // and then even ctrl with "n" maps to nothing.
    const Case cases[] = {
        {press(NamedKey::ArrowLeft, true), shell_msg::PreviousTab{}},
        {press(NamedKey::ArrowRight, true), shell_msg::NextTab{}},
        {press("n", true), shell_msg::NewTab{}},
        {press("t", true), shell_msg::NewTab{}},
        {press("w", true), shell_msg::CloseActiveTab{}},
        {press("d", true), shell_msg::ToggleTheme{}},
        {press("f", true), shell_msg::ToggleResponseSearch{}},
        {press("e", true), env_msg::ToggleEnvironmentManager{}},
        {press(NamedKey::Enter, true), shell_msg::SendCurrent{}},
        // Plain Enter belongs to the focused input.
        {press(NamedKey::Enter, false), std::nullopt},
        {press("1", true), shell_msg::SelectTab{0}},
        // Nothing else maps.
        {press("6", true), std::nullopt},
        {press("N", true), std::nullopt},
        {press("n", false), std::nullopt},
        {press("nn", true), std::nullopt},
        {press("", true), std::nullopt},
        {press(NamedKey::ArrowLeft, false), std::nullopt},
        {press(NamedKey::Other, true), std::nullopt},
        {press(NamedKey::Other, false), std::nullopt},
        {KeyEvent{false, "n", true}, std::nullopt},
        {KeyEvent{false, NamedKey::Enter, false}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(shortcut_key_map(c.event), c.expected);
}

TEST(Shortcuts, DigitsSelectTabsZeroToFour) {
    // The digit typed is one more than the tab index: "1" gives SelectTab{0} and "5" gives
    // SelectTab{4}.
    for (int digit = 1; digit <= 5; ++digit) {
        EXPECT_EQ(shortcut_key_map(press(std::to_string(digit), true)),
                  std::optional<Message>(shell_msg::SelectTab{static_cast<std::size_t>(digit - 1)}));
    }
}

}  // namespace
}  // namespace brimlet
