#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/subscription.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/message_fwd.hpp"
#include "ui/subscriptions/device_code_polling.hpp"

namespace brimlet {

// The first tab with OAuth 2.0, auto polling on, a device code and a token URL; later tabs are not considered.
std::optional<DevicePollingTarget> device_code_polling_target(const AppState& state);

// The subscriptions the state asks for, in order: the WebSocket events while a connection's event slot is held,
// then device-code polling when a tab qualifies. The keyboard shortcuts are the window's (gui/shortcut_filter.hpp).
std::vector<runtime::Subscription<Message>> app_subscriptions(const AppState& state, const AppServices& services);

}  // namespace brimlet
