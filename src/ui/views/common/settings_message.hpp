/*
 * Declares one message type per edit on the Settings page and the variant that carries any one of
 * them. Inputs send their text as typed, toggles send the wanted new state, and the reset sends
 * nothing else. request_settings_update interprets them, so parsing and the meaning of an empty
 * text are decided there.
 */
#pragma once

#include <string>
#include <variant>

namespace brimlet {

// Editing a request's settings, as every request kind's Settings page does it. Numbers typed as text are applied
// only when they parse; otherwise the previous value stays.
namespace settings_msg {
struct TimeoutChanged {
    std::string text;  // whole seconds
    bool operator==(const TimeoutChanged&) const = default;
};
// True sets the Follow policy, false NoFollow; either one replaces a Limited count.
struct FollowRedirectsToggled {
    bool on = false;
    bool operator==(const FollowRedirectsToggled&) const = default;
};
// A count that parses makes the policy Limited, whatever it was before.
struct MaxRedirectsChanged {
    std::string text;
    bool operator==(const MaxRedirectsChanged&) const = default;
};
struct MaxRetriesChanged {
    std::string text;
    bool operator==(const MaxRetriesChanged&) const = default;
};
struct BackoffChanged {
    std::string text;  // milliseconds
    bool operator==(const BackoffChanged&) const = default;
};
// Updates the bare proxy URL and, when a proxy with credentials exists, that one's URL too.
struct ProxyUrlChanged {
    std::string text;
    bool operator==(const ProxyUrlChanged&) const = default;
};
// Creates the proxy with credentials if there is none yet, starting from the bare proxy URL.
struct ProxyUsernameChanged {
    std::string text;
    bool operator==(const ProxyUsernameChanged&) const = default;
};
struct ProxyPasswordChanged {
    std::string text;
    bool operator==(const ProxyPasswordChanged&) const = default;
};
struct VerifySslToggled {
    bool on = false;
    bool operator==(const VerifySslToggled&) const = default;
};
// An empty text unsets the path, as for the two client paths below.
struct CaCertPathChanged {
    std::string text;
    bool operator==(const CaCertPathChanged&) const = default;
};
struct ClientCertPathChanged {
    std::string text;
    bool operator==(const ClientCertPathChanged&) const = default;
};
struct ClientKeyPathChanged {
    std::string text;
    bool operator==(const ClientKeyPathChanged&) const = default;
};
// Replaces the whole request configuration with the default one.
struct ResetSettings {
    bool operator==(const ResetSettings&) const = default;
};
}  // namespace settings_msg

using SettingsMessage =
    std::variant<settings_msg::TimeoutChanged, settings_msg::FollowRedirectsToggled,
                 settings_msg::MaxRedirectsChanged, settings_msg::MaxRetriesChanged,
                 settings_msg::BackoffChanged, settings_msg::ProxyUrlChanged,
                 settings_msg::ProxyUsernameChanged, settings_msg::ProxyPasswordChanged,
                 settings_msg::VerifySslToggled, settings_msg::CaCertPathChanged,
                 settings_msg::ClientCertPathChanged, settings_msg::ClientKeyPathChanged,
                 settings_msg::ResetSettings>;

}  // namespace brimlet
