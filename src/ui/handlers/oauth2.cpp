#include "ui/handlers/oauth2.hpp"

#include <fmt/format.h>

#include "ui/subscriptions.hpp"

namespace brimlet {

AppTask handle_oauth2_message(App& app, OAuth2Message message) {
    std::size_t index = std::visit([](const auto& m) { return m.index; }, message);
    if (index >= app.tabs.size() || !std::holds_alternative<auth::OAuth2>(app.tabs[index].auth)) return {};
    // The flows (authorization code, tokens, device code) plug in here.
    return {};
}

runtime::Subscription<Message> device_code_polling_recipe(const DevicePollingTarget& target) {
    // The polling stream plugs in here.
    return {fmt::format("device_code_polling:{}:{}", target.tab, target.device_code), {}};
}

}  // namespace brimlet
