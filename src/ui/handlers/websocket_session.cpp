#include "ui/handlers/websocket_session.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "protocols/websocket/keepalive_task.hpp"
#include "protocols/websocket/ws_connection.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "runtime/async.hpp"
#include "storage/stored_kind.hpp"
#include "ui/handlers/history.hpp"
#include "ui/history_recorder.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/handlers/websocket_session_row.hpp"
#include "ui/message.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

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
        co_return Message(ws_msg::ConnectionClosed{std::move(text), generation});
    }
    co_return Message(ws_msg::WebSocketConnected{generation, std::make_shared<WsConnection>(std::move(*connection))});
}

AppTask attempt_task(WsConnectRequest request, std::uint64_t generation, std::optional<std::uint64_t> delay_ms,
                     runtime::AbortHandle abort) {
    return abortable_task(runtime::async_task<Message>([request = std::move(request), generation, delay_ms](
                                                           runtime::Runtime& runtime, runtime::AbortHandle) {
                              return attempt(runtime, request, generation, delay_ms);
                          }),
                          std::move(abort));
}

// The current session, when it logged an entry, or when one was started and the log is not empty; the next
// session starts counting afresh.
std::optional<WsSessionSnapshot> take_session(AppState& state) {
    WebSocketView& view = state.websocket_view;
    const bool recorded = view.session_entries != 0 || (view.session_open && !view.message_log.empty());
    view.session_open = false;
    if (!recorded) return std::nullopt;
    WsSessionSnapshot snapshot = take_session_snapshot(state);
    view.session_entries = 0;
    return snapshot;
}

// Records the session off the UI thread, its JSON made there too; the outcome comes back to be listed.
AppTask session_row_task(AppServices& services, WsSessionSnapshot session) {
    auto shared = std::make_shared<WsSessionSnapshot>(std::move(session));
    return record_history_task(
        services.history_recorder,
        [shared] {
            WsSessionRow row = build_session_row(std::move(*shared));
            return NewHistoryRow{std::string(websocket_history_method), std::move(row.url), row.status, row.duration_ms,
                                 std::move(row.request_json), std::move(row.response_json)};
        },
        [](HistoryRecording recording) { return Message(ws_msg::SessionRecorded{std::move(recording)}); });
}

// The connection's end as the user's disconnect makes it; the session is taken before the state changes.
std::optional<WsSessionSnapshot> end_by_user(AppState& state, AppServices& services) {
    logger(websocket_log_target)->info("Disconnecting WebSocket");
    // An attempt or a reconnection still under way is given up; a connection it made meanwhile is closed when it
    // arrives.
    ++state.websocket_attempt;
    give_up_websocket_attempt(services.websocket);
    // Also while a reconnection waits: the session's entries so far are recorded.
    std::optional<WsSessionSnapshot> session = take_session(state);
    stop_websocket_connection(services.websocket);
    state.websocket_view.connection_state = connection_state::Disconnected{};
    state.websocket_view.reconnect_attempts = 0;
    state.websocket_view.ended_reason.clear();
    return session;
}

}  // namespace

AppTask disconnect_websocket(AppState& state, AppServices& services) {
    auto session = end_by_user(state, services);
    return session ? session_row_task(services, std::move(*session)) : AppTask{};
}

AppTask record_websocket_session(AppState& state, AppServices& services) {
    auto session = take_session(state);
    return session ? session_row_task(services, std::move(*session)) : AppTask{};
}

void store_websocket_session(AppState& state, AppServices& services, const HistoryRecording& recording) {
    (void)apply_history_recording(state, services, recording);
}

void note_connection_end(WebSocketView& view) {
    if (view.connected_at && std::chrono::steady_clock::now() - *view.connected_at >= ws_held_connection) {
        view.reconnect_attempts = 0;
    }
}

AppTask handle_connection_closed(AppState& state, AppServices& services, std::string reason, bool was_open) {
    WebSocketView& view = state.websocket_view;
    // An error event that allowed no reconnection has put its text on screen already; the close after it keeps it.
    std::optional<std::string> failure;
    if (auto* error = std::get_if<connection_state::Error>(&view.connection_state)) failure = error->text;
    if (!reason.empty() && reason != "Connection closed") failure = reason;
    if (was_open) note_connection_end(view);
    const bool reconnects = view.auto_reconnect && view.reconnect_attempts < view.max_reconnect_attempts;
    // A session ends when no reconnection follows; taken while the state still tells how it ended.
    std::optional<WsSessionSnapshot> session;
    if (!reconnects) session = take_session(state);
    release_websocket_connection(services.websocket);
    view.connection_state = connection_state::Disconnected{};
    if (failure) view.ended_reason = *failure;
    if (reconnects) {
        view.reconnect_attempts += 1;
        // The same wait before every attempt: Max, not a growing wait, bounds a server that keeps dropping.
        const std::uint64_t wait = view.reconnect_delay_ms;
        logger(websocket_log_target)
            ->info("Auto-reconnect {}/{} in {}ms", view.reconnect_attempts, view.max_reconnect_attempts, wait);
        view.connection_state = connection_state::Connecting{};
        // The same session goes on: its request, and its row once the reconnections stop.
        WsConnectRequest request = view.session_request ? *view.session_request : websocket_connect_request(view);
        return websocket_reconnect_task(state, services, std::move(request), wait);
    }
    if (!reason.empty() && reason != "Connection closed") {
        logger(websocket_log_target)->warn("WebSocket disconnected: {}", reason);
    }
    // Why it ended stays on the state line until the next attempt.
    if (failure) {
        view.connection_state = connection_state::Error{std::move(*failure)};
        view.ended_reason.clear();
    }
    return session ? session_row_task(services, std::move(*session)) : AppTask{};
}

AppTask websocket_connect_task(AppState& state, AppServices& services, WsConnectRequest request) {
    return attempt_task(std::move(request), ++state.websocket_attempt, std::nullopt,
                        start_websocket_attempt(services.websocket));
}

AppTask websocket_reconnect_task(AppState& state, AppServices& services, WsConnectRequest request,
                                 std::uint64_t delay_ms) {
    return attempt_task(std::move(request), ++state.websocket_attempt, delay_ms,
                        start_websocket_attempt(services.websocket));
}

}  // namespace brimlet
