#include "ui/handlers/oauth2.hpp"

#include <fmt/format.h>

#include "ui/handlers/http_request.hpp"
#include "ui/message.hpp"
#include "ui/subscriptions.hpp"

namespace brimlet {

AppTask handle_oauth2_message(App& app, message::OAuth2 message) {
    auto index = tab_index_of(app, message.tab_id);
    if (!index || !std::holds_alternative<auth::OAuth2>(app.tabs[*index].document.auth)) return {};
    // The flows (authorization code, tokens, device code) plug in here.
    return {};
}

runtime::Subscription<Message> device_code_polling_recipe(const DevicePollingTarget& target) {
    // The polling stream plugs in here.
    return {fmt::format("device_code_polling:{}:{}", target.tab_id, target.device_code), {}};
}

}  // namespace brimlet
