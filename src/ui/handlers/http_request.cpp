#include "ui/handlers/http_request.hpp"

#include "ui/views/http_request_view/request_view_update.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace m = http_request_message;

AppTask handle_http_request_message(App& app, std::size_t index, HttpRequestMessage message) {
    if (index >= app.tabs.size()) return {};
    HttpRequestView& tab = app.tabs[index];
    return std::visit(
        overloaded{
            // The OAuth 2.0 buttons and the keychain button become application messages on the next turn.
            [&](m::GetAuthorization&) { return runtime::ready_task<Message>(message::OAuth2StartAuthorization{index}); },
            [&](m::GetToken&) { return runtime::ready_task<Message>(message::OAuth2GetToken{index}); },
            [&](m::StartDeviceAuthorization&) {
                return runtime::ready_task<Message>(message::OAuth2StartDeviceAuthorization{index});
            },
            [&](m::SetAutoPolling& msg) {
                return runtime::ready_task<Message>(message::OAuth2SetAutoPolling{index, msg.on});
            },
            [&](m::ClearKeychainRequested& msg) {
                request_view_update(tab, std::move(msg));
                return runtime::ready_task<Message>(message::ClearKeychain{});
            },
            [&](auto& msg) {
                request_view_update(tab, std::move(msg));
                return AppTask{};
            },
        },
        message);
}

}  // namespace brimlet
