#include "ui/app_update.hpp"

#include "ui/handlers/collection.hpp"
#include "ui/handlers/environment.hpp"
#include "ui/handlers/graphql.hpp"
#include "ui/handlers/history.hpp"
#include "ui/handlers/http_request.hpp"
#include "ui/handlers/keychain.hpp"
#include "ui/handlers/oauth2.hpp"
#include "ui/handlers/shell.hpp"
#include "ui/handlers/tabs.hpp"
#include "ui/handlers/websocket.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// Wraps a handler that returns no task.
template <class F>
AppTask none(F&& handle) {
    std::forward<F>(handle)();
    return {};
}

}  // namespace

AppTask app_update(App& app, Message message) {
    prune_expired_toasts(app.toasts);
    namespace m = message;
    return std::visit(
        overloaded{
            [&](m::HttpTab& msg) { return handle_http_tab_message(app, std::move(msg)); },
            [&](m::NewTab&) { return none([&] { new_tab(app); }); },
            [&](m::CloseTab& msg) { return none([&] { close_tab(app, msg.index); }); },
            [&](m::CloseActiveTab&) { return none([&] { close_active_tab(app); }); },
            [&](m::Noop&) { return AppTask{}; },
            [&](m::SelectTab& msg) { return none([&] { select_tab(app, msg.index); }); },
            [&](m::PreviousTab&) { return none([&] { previous_tab(app); }); },
            [&](m::NextTab&) { return none([&] { next_tab(app); }); },
            [&](m::Environment& msg) { return handle_environment_message(app, std::move(msg.message)); },
            [&](m::EnvFileLoaded& msg) { return none([&] { env_file_loaded(app, std::move(msg.pairs)); }); },
            [&](m::EnvFileExported& msg) { return none([&] { env_file_exported(app, msg.text); }); },
            [&](m::SelectEnvironment& msg) { return none([&] { select_environment(app, msg.id); }); },
            [&](m::SetEnvironmentManagerOpen& msg) { return none([&] { set_environment_manager_open(app, msg.open); }); },
            [&](m::ToggleEnvironmentManager&) { return none([&] { toggle_environment_manager(app); }); },
            [&](m::History& msg) { return handle_history_message(app, std::move(msg.message)); },
            [&](m::ShowStatus& msg) { return none([&] { show_status(app, std::move(msg.text)); }); },
            [&](m::ToggleHistoryPanel&) { return none([&] { toggle_history_panel(app); }); },
            [&](m::Collection& msg) { return handle_collection_message(app, std::move(msg.message)); },
            [&](m::ToggleCollectionsPanel&) { return none([&] { toggle_collections_panel(app); }); },
            [&](m::ToggleHelp&) { return none([&] { toggle_help(app); }); },
            [&](m::ToggleTheme&) { return none([&] { toggle_theme(app); }); },
            [&](m::WebSocket& msg) { return handle_websocket_message(app, std::move(msg.message)); },
            [&](m::GraphQL& msg) { return handle_graphql_message(app, std::move(msg.message)); },
            [&](m::WebSocketEvent& msg) { return handle_websocket_event(app, std::move(msg.event)); },
            [&](m::WebSocketConnected& msg) {
                return none([&] { handle_websocket_connected(app, std::move(msg.connection)); });
            },
            [&](m::SetMode& msg) { return none([&] { set_mode(app, msg.kind); }); },
            [&](m::OAuth2StartAuthorization& msg) { return handle_oauth2_message(app, std::move(msg)); },
            [&](m::OAuth2AuthorizationResult& msg) { return handle_oauth2_message(app, std::move(msg)); },
            [&](m::OAuth2TokenReceived& msg) { return handle_oauth2_message(app, std::move(msg)); },
            [&](m::OAuth2GetToken& msg) { return handle_oauth2_message(app, std::move(msg)); },
            [&](m::OAuth2StartDeviceAuthorization& msg) { return handle_oauth2_message(app, std::move(msg)); },
            [&](m::OAuth2DeviceAuthorizationReceived& msg) { return handle_oauth2_message(app, std::move(msg)); },
            [&](m::OAuth2DeviceTokenPolled& msg) { return handle_oauth2_message(app, std::move(msg)); },
            [&](m::OAuth2SetAutoPolling& msg) { return handle_oauth2_message(app, std::move(msg)); },
            [&](m::ToggleResponseSearch&) { return none([&] { toggle_response_search(app); }); },
            [&](m::WebSocketSendComposer&) {
                return none([&] {
                    if (app.mode == RequestKind::WebSocket) send_websocket_composer(app);
                });
            },
            [&](m::SendCurrent&) { return send_current(app); },
            [&](m::ClearKeychain&) { return clear_keychain(app); },
            [&](m::KeychainCleared& msg) { return none([&] { keychain_cleared(app, std::move(msg.result)); }); },
        },
        message);
}

}  // namespace brimlet
