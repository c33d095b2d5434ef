/*
 * Works out from the current state which event sources the program listens to, keeping nothing
 * between calls. WebSocket events are included when the service provides them, and device code
 * polling when a tab qualifies for it.
 */
#include "ui/subscriptions.hpp"

#include "ui/message.hpp"
#include "ui/subscriptions/websocket_events.hpp"

namespace brimlet {

std::optional<DevicePollingTarget> device_code_polling_target(const AppState& state) {
    // The first qualifying tab in tab order wins, so one device code at most is polled; a later
    // tab gets its turn once the earlier ones no longer qualify.
    for (const HttpRequestView& tab : state.tabs) {
        const auto* oauth = std::get_if<auth::OAuth2>(&tab.document.auth);
        if (!oauth) continue;
        const OAuth2Config& config = oauth->config;
        // Client id and secret are not required here and may be passed on empty.
        if (!config.auto_polling || config.device_code.empty() || config.token_url.empty()) continue;
        // An unset interval becomes 5; a set one is passed on unchanged, even 0.
        return DevicePollingTarget{tab.id,
                                   config.device_code,
                                   config.client_id,
                                   config.client_secret,
                                   config.token_url,
                                   config.device_code_interval.value_or(5)};
    }
    return std::nullopt;
}

std::vector<runtime::Subscription<Message>> app_subscriptions(const AppState& state, const AppServices& services) {
    std::vector<runtime::Subscription<Message>> subscriptions;
    if (services.websocket.events) {
        subscriptions.push_back(websocket_event_subscription(services.websocket.events,
                                                             state.websocket_connection_generation));
    }
    if (auto target = device_code_polling_target(state)) {
        subscriptions.push_back(device_code_polling_recipe(*target, services.http_client));
    }
    return subscriptions;
}

}  // namespace brimlet
