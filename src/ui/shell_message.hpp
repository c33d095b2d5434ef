#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "util/app_error.hpp"
#include "ui/request_kind.hpp"

namespace brimlet {

// The shell's own messages: tabs, panels, theme, mode, status toasts, the shortcut actions and the keychain.
// Tab indices are positions in AppState::tabs at the moment the message was built.
namespace shell_msg {
struct NewTab {
    bool operator==(const NewTab&) const = default;
};
struct CloseTab {
    std::size_t index = 0;
    bool operator==(const CloseTab&) const = default;
};
struct CloseActiveTab {
    bool operator==(const CloseActiveTab&) const = default;
};
struct SelectTab {
    std::size_t index = 0;
    bool operator==(const SelectTab&) const = default;
};
struct PreviousTab {
    bool operator==(const PreviousTab&) const = default;
};
struct NextTab {
    bool operator==(const NextTab&) const = default;
};
struct ShowStatus {
    std::optional<std::string> text;
    bool operator==(const ShowStatus&) const = default;
};
struct ToggleHistoryPanel {
    bool operator==(const ToggleHistoryPanel&) const = default;
};
struct ToggleCollectionsPanel {
    bool operator==(const ToggleCollectionsPanel&) const = default;
};
struct ToggleHelp {
    bool operator==(const ToggleHelp&) const = default;
};
struct ToggleTheme {
    bool operator==(const ToggleTheme&) const = default;
};
struct SetMode {
    RequestKind kind = RequestKind::Http;
    bool operator==(const SetMode&) const = default;
};
struct ToggleResponseSearch {
    bool operator==(const ToggleResponseSearch&) const = default;
};
struct SendCurrent {
    bool operator==(const SendCurrent&) const = default;
};
struct ClearKeychain {
    bool operator==(const ClearKeychain&) const = default;
};
// The number of saved requests and history rows whose credential-store entries were cleared; none when there is no
// usable keyring.
struct KeychainCleared {
    std::uint32_t count = 0;
    bool no_keyring = false;
    bool operator==(const KeychainCleared&) const = default;
};
}  // namespace shell_msg

using ShellMessageVariant =
    std::variant<shell_msg::NewTab, shell_msg::CloseTab, shell_msg::CloseActiveTab,
                 shell_msg::SelectTab, shell_msg::PreviousTab, shell_msg::NextTab,
                 shell_msg::ShowStatus, shell_msg::ToggleHistoryPanel, shell_msg::ToggleCollectionsPanel,
                 shell_msg::ToggleHelp, shell_msg::ToggleTheme, shell_msg::SetMode,
                 shell_msg::ToggleResponseSearch, shell_msg::SendCurrent, shell_msg::ClearKeychain,
                 shell_msg::KeychainCleared>;

// A class of its own so that its copies, moves and destruction are compiled once (in its own .cpp), not in
// every file that passes one on.
struct ShellMessage : ShellMessageVariant {
    using ShellMessageVariant::ShellMessageVariant;
    ShellMessage(const ShellMessage&);
    ShellMessage(ShellMessage&&) noexcept;
    ShellMessage& operator=(const ShellMessage&);
    ShellMessage& operator=(ShellMessage&&) noexcept;
    ~ShellMessage();
    friend bool operator==(const ShellMessage&, const ShellMessage&);
};

}  // namespace brimlet
