#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/subscription.hpp"
#include "ui/app.hpp"
#include "ui/message_fwd.hpp"

namespace brimlet {

// The identity of the keyboard subscription, whose key events the GUI's window listener maps with
// shortcut_key_map for the whole run.
inline constexpr std::string_view keyboard_subscription_identity = "keyboard";

// The tab whose device code is polled automatically, with copies of what the poll needs.
struct DevicePollingTarget {
    std::uint64_t tab_id = 0;
    std::string device_code;
    std::string client_id;
    std::string client_secret;
    std::string token_url;
    std::uint64_t interval_secs = 5;
    bool operator==(const DevicePollingTarget&) const = default;
};

// The first tab with OAuth 2.0, auto polling on, a device code and a token URL; later tabs are not considered.
std::optional<DevicePollingTarget> device_code_polling_target(const App& app);

// The subscriptions the state asks for, in order: the keyboard (always), the WebSocket events while a
// connection's event slot is held, then device-code polling when a tab qualifies.
std::vector<runtime::Subscription<Message>> app_subscriptions(const App& app);

}  // namespace brimlet
