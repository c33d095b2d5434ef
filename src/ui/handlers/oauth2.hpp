#pragma once

#include "ui/app.hpp"
#include "runtime/subscription.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// One of the OAuth 2.0 messages, each addressed to an HTTP tab by index.
using OAuth2Message = std::variant<message::OAuth2StartAuthorization, message::OAuth2AuthorizationResult,
                                   message::OAuth2TokenReceived, message::OAuth2GetToken,
                                   message::OAuth2StartDeviceAuthorization,
                                   message::OAuth2DeviceAuthorizationReceived, message::OAuth2DeviceTokenPolled,
                                   message::OAuth2SetAutoPolling>;

// Acts only when the indexed tab exists and authenticates with OAuth 2.0; otherwise the message is dropped.
AppTask handle_oauth2_message(App& app, OAuth2Message message);

struct DevicePollingTarget;
// The automatic device-code poll of one tab; its identity is formed from the device code and the tab's position.
runtime::Subscription<Message> device_code_polling_recipe(const DevicePollingTarget& target);

}  // namespace brimlet
