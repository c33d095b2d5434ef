#include "ui/handlers/websocket_session.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "protocols/websocket/keepalive_task.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "runtime/async.hpp"
#include "storage/history.hpp"
#include "ui/handlers/history.hpp"
#include "ui/handlers/websocket_session_row.hpp"
#include "ui/message.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace m = websocket_message;

namespace {

void abort_slot(std::shared_ptr<WsTaskSlot> slot) {
    if (!slot) return;
    std::optional<runtime::AbortHandle> handle;
    {
        std::lock_guard lock(slot->mutex);
        handle = std::exchange(slot->handle, std::nullopt);
    }
    if (handle) handle->abort();
}

void release(App& app) {
    app.websocket_sender.reset();
    app.websocket_events.reset();
    app.websocket_view.command_sender.reset();
}

std::optional<std::int64_t> session_duration_ms(const WebSocketView& view) {
    if (!view.connected_at) return std::nullopt;
    const auto elapsed = std::chrono::steady_clock::now() - *view.connected_at;
    return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

runtime::Awaitable<std::optional<Message>> attempt(runtime::Runtime& runtime, WsConnectRequest request,
                                                   std::uint64_t generation, std::optional<std::uint64_t> delay_ms) {
    namespace asio = boost::asio;
    if (delay_ms && *delay_ms != 0) {
        asio::steady_timer timer(co_await asio::this_coro::executor, clamped_millis(*delay_ms));
        co_await timer.async_wait(asio::use_awaitable);
    }
    auto connection = co_await connect_websocket(runtime, std::move(request));
    if (!connection) {
        std::string text = app_error_display(connection.error());
        if (delay_ms) {
            logger(websocket_log_target)->error("WebSocket reconnection failed: {}", text);
        } else {
            logger(websocket_log_target)->error("WebSocket connection failed: {}", text);
        }
        co_return Message(m::ConnectionClosed{std::move(text), generation});
    }
    co_return Message(m::WebSocketConnected{generation, std::make_shared<WsConnection>(std::move(*connection))});
}

AppTask attempt_task(WsConnectRequest request, std::uint64_t generation, std::optional<std::uint64_t> delay_ms) {
    return {[request = std::move(request), generation, delay_ms](runtime::TaskEnv<Message> env) {
        if (env.abort.is_aborted()) return env.complete(std::nullopt);
        runtime::detail::spawn_coroutine<std::optional<Message>>(
            *env.runtime, env.abort, attempt(*env.runtime, request, generation, delay_ms),
            [complete = env.complete](std::optional<std::optional<Message>> message) {
                complete(message ? std::move(*message) : std::nullopt);
            });
    }};
}

}  // namespace

void websocket_teardown(App& app) {
    if (auto shutdown = std::exchange(app.websocket_shutdown, std::nullopt)) shutdown->send(std::monostate{});
    app.websocket_writer_handle.reset();
    abort_slot(std::exchange(app.websocket_reader_handle, nullptr));
    abort_slot(std::exchange(app.websocket_keepalive_handle, nullptr));
    release(app);
}

void disconnect_websocket(App& app) {
    logger(websocket_log_target)->info("Disconnecting WebSocket");
    // An attempt or a reconnection still under way is superseded: its connection is closed when it arrives.
    ++app.websocket_attempt;
    if (app.websocket_view.command_sender) record_websocket_session(app);
    websocket_teardown(app);
    app.websocket_view.connection_state = connection_state::Disconnected{};
    app.websocket_view.reconnect_attempts = 0;
}

void record_websocket_session(App& app) {
    WebSocketView& view = app.websocket_view;
    if (view.session_entries == 0) return;
    const std::uint16_t status = std::holds_alternative<connection_state::Connected>(view.connection_state) ? 1 : 0;
    const std::string request_json = websocket_session_request_json(app);
    const std::string response_json = ws_log_json(websocket_session_entries(view));
    view.session_entries = 0;
    (void)insert_history(app.db, "WS", view.url, status, session_duration_ms(view), request_json, response_json);
    (void)trim_history(app.db);
    reload_history_entries(app);
}

AppTask handle_connection_closed(App& app, std::string reason) {
    WebSocketView& view = app.websocket_view;
    record_websocket_session(app);
    release(app);
    view.connection_state = connection_state::Disconnected{};
    if (view.auto_reconnect && view.reconnect_attempts < view.max_reconnect_attempts) {
        view.reconnect_attempts += 1;
        logger(websocket_log_target)
            ->info("Auto-reconnect {}/{} in {}ms", view.reconnect_attempts, view.max_reconnect_attempts,
                   view.reconnect_delay_ms);
        view.connection_state = connection_state::Connecting{};
        return websocket_reconnect_task(websocket_connect_request(view), ++app.websocket_attempt,
                                        view.reconnect_delay_ms);
    }
    if (!reason.empty() && reason != "Connection closed") {
        logger(websocket_log_target)->warn("WebSocket disconnected: {}", reason);
    }
    return {};
}

WsConnectRequest websocket_connect_request(const WebSocketView& view) {
    NameValuePairs headers(view.headers.begin(), view.headers.end());
    std::optional<std::string> subprotocol;
    if (!view.subprotocol.empty()) subprotocol = view.subprotocol;
    return WsConnectRequest{view.url, std::move(headers), std::move(subprotocol), view.config};
}

AppTask websocket_connect_task(WsConnectRequest request, std::uint64_t generation) {
    return attempt_task(std::move(request), generation, std::nullopt);
}

AppTask websocket_reconnect_task(WsConnectRequest request, std::uint64_t generation, std::uint64_t delay_ms) {
    return attempt_task(std::move(request), generation, delay_ms);
}

}  // namespace brimlet
