#include "ui/handlers/websocket_session.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "protocols/websocket/keepalive_task.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "runtime/async.hpp"
#include "storage/history.hpp"
#include "ui/handlers/history.hpp"
#include "ui/handlers/http_request_tasks.hpp"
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
    app.websocket_events.reset();
    app.websocket_view.command_sender.reset();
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

// The latest attempt is the one the user may give up; an earlier one is superseded already.
runtime::AbortHandle new_attempt_abort(App& app) {
    if (app.websocket_attempt_abort) app.websocket_attempt_abort->abort();
    app.websocket_attempt_abort = runtime::new_abort_handle();
    return *app.websocket_attempt_abort;
}

void give_up_attempt(App& app) {
    if (auto abort = std::exchange(app.websocket_attempt_abort, std::nullopt)) abort->abort();
}

AppTask attempt_task(WsConnectRequest request, std::uint64_t generation, std::optional<std::uint64_t> delay_ms,
                     runtime::AbortHandle abort) {
    return abortable_task<Message>({[request = std::move(request), generation, delay_ms](runtime::TaskEnv<Message> env) {
        if (env.abort.is_aborted()) return env.complete(std::nullopt);
        runtime::detail::spawn_coroutine<std::optional<Message>>(
            *env.runtime, env.abort, attempt(*env.runtime, request, generation, delay_ms),
            [complete = env.complete](std::optional<std::optional<Message>> message) {
                complete(message ? std::move(*message) : std::nullopt);
            });
    }}, std::move(abort));
}

// The current session, when it logged an entry; the next session starts counting afresh.
std::optional<WsSessionSnapshot> take_session(App& app) {
    if (app.websocket_view.session_entries == 0) return std::nullopt;
    WsSessionSnapshot snapshot = take_session_snapshot(app);
    app.websocket_view.session_entries = 0;
    return snapshot;
}

// Makes the row's JSON on the blocking pool; the row comes back to be written on the UI thread.
AppTask session_row_task(WsSessionSnapshot session, std::shared_ptr<const WsReconnect> then) {
    auto shared = std::make_shared<WsSessionSnapshot>(std::move(session));
    return runtime::blocking_task<Message>([shared, then](const runtime::AbortHandle&) -> std::optional<Message> {
        auto row = std::make_shared<const WsSessionRow>(build_session_row(std::move(*shared)));
        return Message(m::SessionRowBuilt{std::move(row), then});
    });
}

}  // namespace

void websocket_teardown(App& app) {
    if (auto shutdown = std::exchange(app.websocket_shutdown, std::nullopt)) shutdown->send(std::monostate{});
    app.websocket_writer_handle.reset();
    abort_slot(std::exchange(app.websocket_reader_handle, nullptr));
    abort_slot(std::exchange(app.websocket_keepalive_handle, nullptr));
    release(app);
}

namespace {

// The connection's end as the user's disconnect makes it; the session is taken before the state changes.
std::optional<WsSessionSnapshot> end_by_user(App& app) {
    logger(websocket_log_target)->info("Disconnecting WebSocket");
    // An attempt or a reconnection still under way is given up; a connection it made meanwhile is closed when it
    // arrives.
    ++app.websocket_attempt;
    give_up_attempt(app);
    std::optional<WsSessionSnapshot> session;
    if (app.websocket_view.command_sender) session = take_session(app);
    websocket_teardown(app);
    app.websocket_view.connection_state = connection_state::Disconnected{};
    app.websocket_view.reconnect_attempts = 0;
    app.websocket_view.ended_reason.clear();
    return session;
}

}  // namespace

AppTask disconnect_websocket(App& app) {
    auto session = end_by_user(app);
    return session ? session_row_task(std::move(*session), nullptr) : AppTask{};
}

void disconnect_websocket_for_exit(App& app) {
    if (auto session = end_by_user(app)) (void)store_websocket_session(app, build_session_row(std::move(*session)), nullptr);
}

AppTask record_websocket_session(App& app) {
    auto session = take_session(app);
    return session ? session_row_task(std::move(*session), nullptr) : AppTask{};
}

AppTask store_websocket_session(App& app, const WsSessionRow& row, const WsReconnect* then) {
    (void)insert_history(app.db, "WS", row.url, row.status, row.duration_ms, row.request_json, row.response_json);
    (void)trim_history(app.db);
    reload_history_entries(app);
    if (!then || then->generation != app.websocket_attempt) return {};
    return attempt_task(then->request, then->generation, then->delay_ms, new_attempt_abort(app));
}

AppTask handle_connection_closed(App& app, std::string reason) {
    WebSocketView& view = app.websocket_view;
    // An error event that allowed no reconnection has put its text on screen already; the close after it keeps it.
    std::optional<std::string> failure;
    if (auto* error = std::get_if<connection_state::Error>(&view.connection_state)) failure = error->text;
    if (!reason.empty() && reason != "Connection closed") failure = reason;
    // Taken while the state still tells how the session ended.
    auto session = take_session(app);
    release(app);
    view.connection_state = connection_state::Disconnected{};
    if (failure) view.ended_reason = *failure;
    std::shared_ptr<const WsReconnect> reconnect;
    if (view.auto_reconnect && view.reconnect_attempts < view.max_reconnect_attempts) {
        view.reconnect_attempts += 1;
        logger(websocket_log_target)
            ->info("Auto-reconnect {}/{} in {}ms", view.reconnect_attempts, view.max_reconnect_attempts,
                   view.reconnect_delay_ms);
        view.connection_state = connection_state::Connecting{};
        if (!session) return websocket_reconnect_task(app, websocket_connect_request(view), view.reconnect_delay_ms);
        // The reconnection starts once the row is written; until then, Cancel or a new attempt supersedes it.
        reconnect = std::make_shared<const WsReconnect>(
            WsReconnect{websocket_connect_request(view), ++app.websocket_attempt, view.reconnect_delay_ms});
        give_up_attempt(app);
        return session_row_task(std::move(*session), std::move(reconnect));
    }
    if (!reason.empty() && reason != "Connection closed") {
        logger(websocket_log_target)->warn("WebSocket disconnected: {}", reason);
    }
    // Why it ended stays on the state line until the next attempt.
    if (failure) {
        view.connection_state = connection_state::Error{std::move(*failure)};
        view.ended_reason.clear();
    }
    return session ? session_row_task(std::move(*session), nullptr) : AppTask{};
}

WsConnectRequest websocket_connect_request(const WebSocketView& view) {
    NameValuePairs headers(view.headers.begin(), view.headers.end());
    std::optional<std::string> subprotocol;
    if (!view.subprotocol.empty()) subprotocol = view.subprotocol;
    return WsConnectRequest{view.url, std::move(headers), std::move(subprotocol), view.config};
}

AppTask websocket_connect_task(App& app, WsConnectRequest request) {
    return attempt_task(std::move(request), ++app.websocket_attempt, std::nullopt, new_attempt_abort(app));
}

AppTask websocket_reconnect_task(App& app, WsConnectRequest request, std::uint64_t delay_ms) {
    return attempt_task(std::move(request), ++app.websocket_attempt, delay_ms, new_attempt_abort(app));
}

}  // namespace brimlet
