#include "ui/shortcuts.hpp"

#include "ui/message.hpp"

namespace brimlet {

namespace {

// Plain Enter is no shortcut: each input answers it for itself (the WebSocket composer sends, the other inputs
// of that tab press their own row's button), so that Enter in one field never sends another field's text.
std::optional<Message> named_key_message(NamedKey key, bool ctrl) {
    if (!ctrl) return std::nullopt;
    switch (key) {
        case NamedKey::ArrowLeft: return shell_msg::PreviousTab{};
        case NamedKey::ArrowRight: return shell_msg::NextTab{};
        case NamedKey::Enter: return shell_msg::SendCurrent{};
        case NamedKey::Other: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Message> character_message(const std::string& text) {
    if (text == "n" || text == "t") return shell_msg::NewTab{};
    if (text == "w") return shell_msg::CloseActiveTab{};
    if (text == "d") return shell_msg::ToggleTheme{};
    if (text == "f") return shell_msg::ToggleResponseSearch{};
    if (text == "e") return env_msg::ToggleEnvironmentManager{};
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '5') {
        return shell_msg::SelectTab{static_cast<std::size_t>(text[0] - '1')};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Message> shortcut_key_map(const KeyEvent& event) {
    if (!event.pressed) return std::nullopt;
    if (const auto* named = std::get_if<NamedKey>(&event.key)) return named_key_message(*named, event.ctrl);
    if (!event.ctrl) return std::nullopt;
    return character_message(std::get<std::string>(event.key));
}

}  // namespace brimlet
