#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "data/app_error.hpp"
#include "ui/handlers/oauth2_responses.hpp"
#include "ui/request_kind.hpp"
#include "ui/views/collections_sidebar.hpp"
#include "ui/views/environment_editor.hpp"
#include "ui/views/graphql_view.hpp"
#include "ui/views/history_panel.hpp"
#include "ui/views/http_request_view/http_request_message.hpp"
#include "ui/views/websocket_view.hpp"

namespace brimlet {

// Every user action, task result and subscription item, in the fixed variant order.
// Tab indices are positions in App::tabs at the moment the message was built.
namespace message {
// A task's result also carries its tab's id, which decides over the index: the result reaches that tab wherever
// it now is, and nothing once it is closed.
struct HttpTab {
    std::size_t index = 0;
    HttpRequestMessage message;
    std::optional<std::uint64_t> tab_id;

    HttpTab() = default;
    HttpTab(std::size_t index, HttpRequestMessage message, std::optional<std::uint64_t> tab_id = std::nullopt)
        : index(index), message(std::move(message)), tab_id(tab_id) {}
};
struct NewTab {};
struct CloseTab { std::size_t index = 0; };
struct CloseActiveTab {};
struct Noop {};
struct SelectTab { std::size_t index = 0; };
struct PreviousTab {};
struct NextTab {};
struct Environment { EnvironmentMessage message; };
struct EnvFileLoaded { std::optional<std::vector<std::pair<std::string, std::string>>> pairs; };
struct EnvFileExported { std::optional<std::string> text; };
struct SelectEnvironment { std::int32_t id = 0; };
struct SetEnvironmentManagerOpen { bool open = false; };
struct ToggleEnvironmentManager {};
struct History { HistoryMessage message; };
struct ShowStatus { std::optional<std::string> text; };
struct ToggleHistoryPanel {};
struct Collection { CollectionMessage message; };
struct ToggleCollectionsPanel {};
struct ToggleHelp {};
struct ToggleTheme {};
struct WebSocket { WebSocketViewMessage message; };
struct GraphQL { GraphQLMessage message; };
struct WebSocketEvent { WsEvent event; };
struct WebSocketConnected { WsConnection connection; };
struct SetMode { RequestKind kind = RequestKind::Http; };
struct OAuth2StartAuthorization { std::size_t index = 0; };
struct OAuth2AuthorizationResult {
    std::size_t index = 0;
    std::optional<std::string> pkce_verifier;
    std::expected<std::string, AppError> code;
};
struct OAuth2TokenReceived {
    std::size_t index = 0;
    std::expected<OAuth2TokenResponse, AppError> result;
};
struct OAuth2GetToken { std::size_t index = 0; };
struct OAuth2StartDeviceAuthorization { std::size_t index = 0; };
struct OAuth2DeviceAuthorizationReceived {
    std::size_t index = 0;
    std::expected<DeviceAuthorizationResponse, AppError> result;
};
struct OAuth2DeviceTokenPolled {
    std::size_t index = 0;
    std::expected<DeviceTokenResponse, AppError> result;
};
struct OAuth2SetAutoPolling {
    std::size_t index = 0;
    bool on = false;
};
struct ToggleResponseSearch {};
struct WebSocketSendComposer {};
struct SendCurrent {};
struct ClearKeychain {};
// The number of credential-store entries deleted, or why clearing failed.
struct KeychainCleared { std::expected<std::uint32_t, AppError> result; };
}  // namespace message

using Message = std::variant<
    message::HttpTab, message::NewTab, message::CloseTab, message::CloseActiveTab, message::Noop, message::SelectTab,
    message::PreviousTab, message::NextTab, message::Environment, message::EnvFileLoaded, message::EnvFileExported,
    message::SelectEnvironment, message::SetEnvironmentManagerOpen, message::ToggleEnvironmentManager,
    message::History, message::ShowStatus, message::ToggleHistoryPanel, message::Collection,
    message::ToggleCollectionsPanel, message::ToggleHelp, message::ToggleTheme, message::WebSocket, message::GraphQL,
    message::WebSocketEvent, message::WebSocketConnected, message::SetMode, message::OAuth2StartAuthorization,
    message::OAuth2AuthorizationResult, message::OAuth2TokenReceived, message::OAuth2GetToken,
    message::OAuth2StartDeviceAuthorization, message::OAuth2DeviceAuthorizationReceived,
    message::OAuth2DeviceTokenPolled, message::OAuth2SetAutoPolling, message::ToggleResponseSearch,
    message::WebSocketSendComposer, message::SendCurrent, message::ClearKeychain, message::KeychainCleared>;

static_assert(std::variant_size_v<Message> == 39);

}  // namespace brimlet
