#include "ui/shortcuts.hpp"

namespace brimlet {

namespace {

std::optional<Message> named_key_message(NamedKey key, bool ctrl) {
    if (ctrl) {
        switch (key) {
            case NamedKey::ArrowLeft: return message::PreviousTab{};
            case NamedKey::ArrowRight: return message::NextTab{};
            case NamedKey::Enter: return message::SendCurrent{};
            case NamedKey::Other: return std::nullopt;
        }
        return std::nullopt;
    }
    if (key == NamedKey::Enter) return message::WebSocketSendComposer{};
    return std::nullopt;
}

std::optional<Message> character_message(const std::string& text) {
    if (text == "n" || text == "t") return message::NewTab{};
    if (text == "w") return message::CloseActiveTab{};
    if (text == "d") return message::ToggleTheme{};
    if (text == "f") return message::ToggleResponseSearch{};
    if (text == "e") return message::ToggleEnvironmentManager{};
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '5') {
        return message::SelectTab{static_cast<std::size_t>(text[0] - '1')};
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
