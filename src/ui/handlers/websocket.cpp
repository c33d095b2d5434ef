/*
 * Applies the messages of the WebSocket tab to its view state and to the connection held in
 * `services.websocket`. A message enters through handle_websocket_message, which changes the view
 * on the spot or returns a task whose result comes back as another message. Two numbers keep late
 * results out: `websocket_attempt` names the newest attempt and decides whether a finished connect
 * is taken, `websocket_connection_generation` names the installed connection and decides whose
 * events count. Sending queues a command and logs it at once, while the sent counts wait for the
 * writer's event.
 */
#include "ui/handlers/websocket.hpp"

#include "protocols/websocket/hex_bytes.hpp"
#include "protocols/websocket/ws_connection.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "ui/handlers/websocket_session.hpp"
#include "ui/views/websocket_credentials.hpp"
#include "ui/message.hpp"
#include "ui/toast.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The log can be cleared and has a maximum, so its size does not tell how many entries a session
// had. `session_entries` counts them apart, and the history row works out from it how many were
// left out; an entry pushed past this function would be missing from that number.
void log_entry(WebSocketView& view, WsLogEntry entry) {
    push_log_entry(view.message_log, view.max_log_entries, std::move(entry));
    view.session_entries = saturating_add(view.session_entries, 1);
    view.log_appended += 1;
}

// The state line's words for a close the server started.
std::string server_close_text(std::uint16_t code, const std::string& reason) {
    if (reason.empty()) return fmt::format("closed by the server ({})", code);
    return fmt::format("closed by the server ({} {})", code, reason);
}

// Text that is no number or does not fit T leaves the field at its last good value. The limit
// given to the parser is T's own maximum, so the cast cannot cut anything off: for a 16-bit field
// "65535" is stored and "65536" changes nothing.
template <class T>
void set_typed_number(T& field, std::string_view text) {
    if (auto value = parse_typed_number(text, std::numeric_limits<T>::max())) field = static_cast<T>(*value);
}

// Both checks come before the counters, the session request and the attempt number are touched, so
// a refused connect changes only the state line.
AppTask connect(AppState& state, AppServices& services) {
    WebSocketView& view = state.websocket_view;
    if (view.url.empty()) {
        view.connection_state = connection_state::Error{"URL is required"};
        return {};
    }
    if (auto missing = missing_websocket_credentials(view); !missing.empty()) {
        view.connection_state = connection_state::Error{left_out_on_send_text(missing)};
        return {};
    }
    view.connection_state = connection_state::Connecting{};
    // A connect the user asks for starts with the full number of reconnections; automatic ones go
    // through websocket_reconnect_task and keep the count.
    view.reconnect_attempts = 0;
    view.messages_sent = view.messages_received = view.bytes_sent = view.bytes_received = 0;
    view.connected_at.reset();
    view.ended_reason.clear();
    view.server_close.reset();
    logger(websocket_log_target)->info("Connecting to WebSocket: {}", view.url);
    // The session connects, reconnects and is recorded with these, whatever the fields hold later.
    view.session_request = websocket_connect_request(view);
    // Lets a session that logs nothing new still be recorded, provided the log is not empty when
    // it ends.
    view.session_open = true;
    // Takes a new attempt number, so an older attempt that finishes later is turned away.
    return websocket_connect_task(state, services, *view.session_request);
}

// What the user tried to send after the writer had ended: logged as not sent, counted nowhere.
WsLogEntry unsent_entry(WsMessageType type, std::string_view data) {
    return make_log_entry(std::string(unsent_direction), type, fmt::format("Not sent (connection closed): {}", data));
}

// Without a connection the composer keeps its text. Once a send was tried it is cleared either
// way, since a message that failed can still be read in the log.
void send_text(WebSocketView& view, const WebSocketConnection& connection, std::string text) {
    if (!connection.commands || text.empty()) return;
    // Passes a copy, because the text is needed again for the log entry in both branches.
    if (send_text_message(*connection.commands, text)) {
        // Sent counts come from the writer once the frame is out.
        log_entry(view, outgoing_log_entry(std::move(text)));
    } else {
        // An unsent entry goes through log_entry too, so it belongs to the session and can appear
        // in its history row.
        log_entry(view, unsent_entry(WsMessageType::Text, text));
    }
    view.message_composer.clear();
}

// Hex text is parsed before anything is queued, so a message goes out whole or not at all. Input
// that parses to no bytes sends nothing and stays in the field.
void send_binary(WebSocketView& view, const WebSocketConnection& connection, const std::string& hex) {
    if (!connection.commands || hex.empty()) return;
    auto read = parse_hex_bytes(hex);
    if (!read) {
        // Nothing goes out and the input keeps its text, so that the user can mend the named token.
        view.hex_refused = std::move(read.error().token);
        return;
    }
    std::vector<std::uint8_t> bytes = std::move(*read);
    if (bytes.empty()) return;
    view.hex_refused.reset();
    // The log text has to be made first: the next step moves the bytes into the command.
    std::string data = sent_binary_text(bytes);
    if (send_binary_message(*connection.commands, std::move(bytes))) {
        log_entry(view, make_log_entry(">", WsMessageType::Binary, std::move(data)));
    } else {
        log_entry(view, unsent_entry(WsMessageType::Binary, data));
    }
    view.hex_input.clear();
}

// The log shows the words "manual ping" in place of the four payload bytes. The writer's Sent
// event later adds one to the sent messages but nothing to the sent bytes.
void send_ping(WebSocketView& view, const WebSocketConnection& connection) {
    if (!connection.commands) return;
    if (connection.commands->send(ws_command::Ping{{'p', 'i', 'n', 'g'}, false})) {
        log_entry(view, make_log_entry(">", WsMessageType::Ping, "manual ping"));
    } else {
        log_entry(view, unsent_entry(WsMessageType::Ping, "manual ping"));
    }
}

// The close is queued and logged before disconnect_websocket runs, because that call takes the
// session's log for the history row and then stops the connection. With no connection there is no
// frame to send, but the disconnect still gives up an attempt or a waiting reconnection.
AppTask send_close(AppState& state, AppServices& services, std::string reason) {
    WebSocketView& view = state.websocket_view;
    if (const auto& commands = services.websocket.commands) {
        std::string text = reason.empty() ? std::string("Goodbye") : std::move(reason);
        // A close frame carries no more; the log and the user are told what actually goes out.
        if (text.size() > ws_max_close_reason) {
            // Cutting at a character boundary keeps the reason valid UTF-8. When a two-byte
            // character straddles the limit, the text ends one byte below it, and the toast names
            // that smaller size.
            text.resize(utf8_floor_boundary(text, ws_max_close_reason));
            push_warning_toast(state.toasts, fmt::format("The close reason was cut to its first {} bytes, as much "
                                                         "as a close frame carries",
                                                         text.size()));
        }
        std::string data = fmt::format("Close sent: {}", text);
        if (commands->send(ws_command::Close{WsCloseFrame{1000, text}})) {
            log_entry(view, make_log_entry(">", WsMessageType::Close, std::move(data)));
        } else {
            log_entry(view, unsent_entry(WsMessageType::Close, text));
        }
    }
    return disconnect_websocket(state, services);
}

// An empty name is ignored, while an empty value is accepted. Moving the inputs out with
// std::exchange also empties both fields for the next header.
void add_header(WebSocketView& view) {
    if (view.header_name_input.empty()) return;
    view.headers.emplace_back(std::exchange(view.header_name_input, {}), std::exchange(view.header_value_input, {}));
}

// An index past the end is ignored, which covers an empty list as well.
void remove_header(WebSocketView& view, std::size_t index) {
    if (index < view.headers.size()) view.headers.erase(view.headers.begin() + static_cast<std::ptrdiff_t>(index));
}

// The flag is read when a connection or an attempt ends. Switching it neither starts a
// reconnection nor cancels one that is already waiting.
void toggle_auto_reconnect(WebSocketView& view) {
    view.auto_reconnect = !view.auto_reconnect;
    if (view.auto_reconnect) {
        logger(websocket_log_target)->info("WebSocket auto-reconnect enabled");
    } else {
        logger(websocket_log_target)->info("WebSocket auto-reconnect disabled");
    }
}

// A session or an attempt under way ends when the window closes, as on the user's disconnect.
AppTask close_for_exit(AppState& state, AppServices& services) {
    // A reconnection that is still waiting out its delay also shows as Connecting, so it is given
    // up here too.
    const bool attempting = std::holds_alternative<connection_state::Connecting>(state.websocket_view.connection_state);
    if (services.websocket.commands || attempting) return disconnect_websocket(state, services);
    return {};
}

AppTask connection_closed(AppState& state, AppServices& services, const ws_msg::ConnectionClosed& closed) {
    // A superseded attempt's failure must not end what replaced it.
    if (closed.generation != state.websocket_attempt) return {};
    // Passing false marks an attempt that never opened, so the time of an earlier connection
    // cannot reset the count of reconnections.
    return handle_connection_closed(state, services, closed.reason, false);
}

// std::visit needs the same return type from each handler; this runs a change that yields no task
// and supplies the empty one. The callable runs before the return, so capturing the message by
// reference is fine.
template <class F>
AppTask none(F&& apply) {
    std::forward<F>(apply)();
    return {};
}

}  // namespace

// The message is owned here and visited as an lvalue, which is why the handlers may move strings
// out of it.
AppTask handle_websocket_message(AppState& state, AppServices& services, WebSocketViewMessage message) {
    WebSocketView& view = state.websocket_view;
    return std::visit(
        overloaded{
            [&](ws_msg::UrlChanged& msg) { return none([&] { view.url = std::move(msg.text); }); },
            [&](ws_msg::HeaderNameChanged& msg) { return none([&] { view.header_name_input = std::move(msg.text); }); },
            [&](ws_msg::HeaderValueChanged& msg) {
                return none([&] { view.header_value_input = std::move(msg.text); });
            },
            [&](ws_msg::AddHeader&) { return none([&] { add_header(view); }); },
            [&](ws_msg::RemoveHeader& msg) { return none([&] { remove_header(view, msg.index); }); },
            [&](ws_msg::Connect&) { return connect(state, services); },
            [&](ws_msg::Disconnect&) { return disconnect_websocket(state, services); },
            [&](ws_msg::ConnectionClosed& msg) { return connection_closed(state, services, msg); },
            [&](ws_msg::SendText& msg) {
                return none([&] { send_text(view, services.websocket, std::move(msg.text)); });
            },
            [&](ws_msg::SendBinary& msg) { return none([&] { send_binary(view, services.websocket, msg.hex); }); },
            [&](ws_msg::SendPing&) { return none([&] { send_ping(view, services.websocket); }); },
            [&](ws_msg::SendClose& msg) { return send_close(state, services, std::move(msg.reason)); },
            [&](ws_msg::ComposerChanged& msg) { return none([&] { view.message_composer = std::move(msg.text); }); },
            [&](ws_msg::HexInputChanged& msg) {
                return none([&] {
                    view.hex_input = std::move(msg.text);
                    // The refusal named a token of the previous text, so it goes as soon as the
                    // input is edited.
                    view.hex_refused.reset();
                });
            },
            [&](ws_msg::LogFilterSelected& msg) { return none([&] { view.log_filter = msg.filter; }); },
            [&](ws_msg::ToggleHeaders&) { return none([&] { view.show_headers = !view.show_headers; }); },
            [&](ws_msg::ToggleAutoReconnect&) { return none([&] { toggle_auto_reconnect(view); }); },
            [&](ws_msg::ReconnectDelayChanged& msg) {
                return none([&] { set_typed_number(view.reconnect_delay_ms, msg.text); });
            },
            [&](ws_msg::MaxReconnectAttemptsChanged& msg) {
                return none([&] { set_typed_number(view.max_reconnect_attempts, msg.text); });
            },
            [&](ws_msg::LogSearchChanged& msg) { return none([&] { view.log_search = std::move(msg.text); }); },
            [&](ws_msg::SubprotocolChanged& msg) { return none([&] { view.subprotocol = std::move(msg.text); }); },
            [&](ws_msg::ClearLog&) { return none([&] { view.message_log.clear(); }); },
            [&](ws_msg::ConnectTimeoutChanged& msg) {
                return none([&] { set_typed_number(view.config.connect_timeout_ms, msg.text); });
            },
            [&](ws_msg::PingIntervalChanged& msg) {
                return none([&] { set_typed_number(view.config.ping_interval_ms, msg.text); });
            },
            [&](ws_msg::ToggleSkipVerify&) {
                return none([&] { view.config.tls.skip_verify = !view.config.tls.skip_verify; });
            },
            [&](ws_msg::ToggleTlsOptions&) { return none([&] { view.show_tls_options = !view.show_tls_options; }); },
            [&](ws_msg::ToggleAdvanced&) { return none([&] { view.show_advanced = !view.show_advanced; }); },
            [&](ws_msg::WebSocketEvent& msg) {
                return handle_websocket_event(state, services, msg.generation, std::move(msg.event));
            },
            [&](ws_msg::WebSocketConnected& msg) {
                return handle_websocket_connected(state, services, msg.generation, std::move(msg.connection));
            },
            [&](ws_msg::WebSocketSendComposer&) { return none([&] { send_websocket_composer(state, services); }); },
            [&](ws_msg::SessionRecorded& msg) {
                return none([&] { store_websocket_session(state, services, msg.recording); });
            },
            [&](ws_msg::WindowClosing&) { return close_for_exit(state, services); },
        },
        message);
}

// Events are matched against the installed connection, not the newest attempt, so a connection
// goes on receiving while an attempt to replace it is under way.
AppTask handle_websocket_event(AppState& state, AppServices& services, std::uint64_t generation, WsEvent event) {
    if (!services.websocket.events || generation != state.websocket_connection_generation) return {};
    WebSocketView& view = state.websocket_view;
    return std::visit(
        overloaded{
            [&](ws_event::Message& msg) {
                // Our own pong reply is logged but was not received.
                if (msg.entry.direction == "<" && !msg.automatic) {
                    view.messages_received = saturating_add(view.messages_received, 1);
                    view.bytes_received = saturating_add(view.bytes_received, msg.payload_bytes);
                }
                // Moves the entry away, so its direction has to be read before this.
                log_entry(view, std::move(msg.entry));
                return AppTask{};
            },
            [&](ws_event::Closed& msg) {
                if (msg.peer_code) {
                    // Both fields must be set before handle_connection_closed, which may take the
                    // session for its row. That call replaces `ended_reason` only when it has a
                    // failure text, so after a plain close the server's code and reason stay.
                    view.ended_reason = server_close_text(*msg.peer_code, msg.peer_reason);
                    view.server_close = WsCloseFrame{*msg.peer_code, msg.peer_reason};
                }
                return handle_connection_closed(state, services, std::move(msg.reason), true);
            },
            [&](ws_event::Error& msg) {
                logger(websocket_log_target)->error("WebSocket error: {}", msg.text);
                view.connection_state = connection_state::Error{msg.text};
                // Has to precede the limit check: with a maximum of 5 and 5 attempts used, a
                // connection that was held long enough sets the count back to 0 and so may
                // reconnect.
                note_connection_end(view);
                // Without a reconnection the error stays on screen and the session is not recorded
                // yet; handling the connection's close does that and keeps this text.
                if (!view.auto_reconnect || view.reconnect_attempts >= view.max_reconnect_attempts) return AppTask{};
                stop_websocket_connection(services.websocket);
                return handle_connection_closed(state, services, std::move(msg.text), true);
            },
            [&](ws_event::Sent& msg) {
                view.messages_sent = saturating_add(view.messages_sent, 1);
                if (msg.message_type != WsMessageType::Ping) view.bytes_sent = saturating_add(view.bytes_sent, msg.bytes);
                return AppTask{};
            },
        },
        event);
}

// The attempt number is compared on arrival because the user may have disconnected or connected
// again in the meantime. Either raises the number, and the connection made for the old one must
// not be installed.
AppTask handle_websocket_connected(AppState& state, AppServices& services, std::uint64_t generation,
                                   std::shared_ptr<WsConnection> connection) {
    if (!connection) return {};
    if (generation != state.websocket_attempt) {
        // Cancelled or superseded while connecting: close it with 1000 and keep what is installed.
        connection->shutdown_sender.send(std::monostate{});
        connection->reader_handle.abort();
        if (connection->keepalive_handle) connection->keepalive_handle->abort();
        return {};
    }
    WebSocketView& view = state.websocket_view;
    // A replaced connection's session is recorded before its ends go.
    AppTask row = services.websocket.commands ? record_websocket_session(state, services) : AppTask{};
    // Recording the replaced session clears this flag, so it is set only afterwards.
    view.session_open = true;
    stop_websocket_connection(services.websocket);
    install_websocket_connection(services.websocket, *connection);
    // From here on events of this connection are accepted and those of the one before it are
    // dropped.
    state.websocket_connection_generation = generation;
    view.connection_state = connection_state::Connected{};
    // The count of attempts goes on until this connection has stayed up (note_connection_end), and its entries
    // belong to the same session as those of the connections before it.
    view.connected_at = std::chrono::steady_clock::now();
    view.ended_reason.clear();
    view.server_close.reset();
    logger(websocket_log_target)->info("WebSocket connection established");
    return row;
}

void send_websocket_composer(AppState& state, AppServices& services) {
    // Plain Enter reaches here in every mode; only the WebSocket view sends on it.
    if (state.mode != RequestKind::WebSocket) return;
    WebSocketView& view = state.websocket_view;
    if (view.message_composer.empty() || !std::holds_alternative<connection_state::Connected>(view.connection_state))
        return;
    // send_text takes its text by value, so it works on a copy and can clear the composer itself.
    send_text(view, services.websocket, view.message_composer);
}

// Success means that the command was queued, not that the frame went out; a failure means that the
// channel is closed.
Result<void> send_text_message(const runtime::Sender<WsCommand>& sender, std::string text) {
    if (!sender.send(ws_command::Text{std::move(text)})) return std::unexpected(websocket_error("Send error: channel closed"));
    return {};
}

Result<void> send_binary_message(const runtime::Sender<WsCommand>& sender, std::vector<std::uint8_t> bytes) {
    if (!sender.send(ws_command::Binary{std::move(bytes)}))
        return std::unexpected(websocket_error("Send binary error: channel closed"));
    return {};
}

// `largest` must be at least 9, or the subtraction in the overflow check would wrap. Leading zeros
// are accepted, so "007" gives 7, while a lone "+" gives nothing.
std::optional<std::uint64_t> parse_typed_number(std::string_view text, std::uint64_t largest) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the value cannot overflow. With a largest value of 255,
        // "255" passes since 25 is not above (255 - 5) / 10 = 25, and "256" fails since 25 is
        // above (255 - 6) / 10 = 24.
        if (value > (largest - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace brimlet
