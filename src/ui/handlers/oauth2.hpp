#pragma once

#include "runtime/subscription.hpp"
#include "ui/app.hpp"
#include "ui/app_task.hpp"
#include "ui/message_fwd.hpp"

namespace brimlet::message {
struct OAuth2;
}

namespace brimlet {

// Acts only when the tab with the message's id is open and authenticates with OAuth 2.0; otherwise the message is
// dropped.
AppTask handle_oauth2_message(App& app, message::OAuth2 message);

struct DevicePollingTarget;
// The automatic device-code poll of one tab; its identity is formed from the device code and the tab's id.
runtime::Subscription<Message> device_code_polling_recipe(const DevicePollingTarget& target);

}  // namespace brimlet
