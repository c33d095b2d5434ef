#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ui/message_fwd.hpp"

namespace brimlet {

enum class NamedKey : std::uint8_t { ArrowLeft, ArrowRight, Enter, Other };

// One keyboard event as the window reports it: a named key, or a character key with its text
// (letters as typed: lower case unless Shift is held).
struct KeyEvent {
    bool pressed = true;  // false: a release
    std::variant<NamedKey, std::string> key;
    bool ctrl = false;
};

// The keyboard shortcuts. Only presses count; Ctrl is the only modifier tested, and character keys match exactly.
// Every shortcut holds Ctrl.
std::optional<Message> shortcut_key_map(const KeyEvent& event);

}  // namespace brimlet
