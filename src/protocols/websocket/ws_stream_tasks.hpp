#pragma once

// The connection's work over one kind of stream, plain or TLS: connecting, the writer and the reader. Beast is slow to
// compile, so each kind is compiled on its own (ws_connection_plain.cpp, ws_connection_tls.cpp); nothing else
// includes this.

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/format.h>

#include "protocols/websocket/handshake_request.hpp"
#include "protocols/websocket/hex_bytes.hpp"
#include "protocols/websocket/keepalive_task.hpp"
#include "protocols/websocket/tls_connector.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "protocols/websocket/ws_transport.hpp"
#include "runtime/async.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"
#include "protocols/websocket/ws_open.hpp"

namespace brimlet::ws_stream {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using runtime::Awaitable;
using runtime::Receiver;
using runtime::Sender;

using PlainStream = websocket::stream<WsTransport<tcp::socket>>;
using TlsStream = websocket::stream<WsTransport<asio::ssl::stream<tcp::socket>>>;

inline constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

// A closing handshake waits this long for the peer's answer before the socket is closed.
inline constexpr auto kCloseTimeLimit = std::chrono::seconds(5);
// An aborted reader keeps reading this long, so that a close frame the writer is sending can be answered.
inline constexpr auto kReaderGrace = std::chrono::seconds(6);

// What the writer and the reader share: the stream (both halves of the connection) and the reader's abort state.
// Used only on the connection's strand.
template <class Stream>
struct Link {
    Stream ws;
    TlsContextHandle tls_context;
    bool reader_silenced = false;  // the reader was aborted: it reports nothing more
    asio::steady_timer reader_grace;

    template <class... Args>
    Link(const runtime::Strand& strand, TlsContextHandle context, Args&&... args)
        : ws(std::forward<Args>(args)...), tls_context(std::move(context)), reader_grace(strand) {}
};

inline std::shared_ptr<Link<PlainStream>> make_link(const runtime::Strand& strand, const TlsContextHandle& context) {
    return std::make_shared<Link<PlainStream>>(strand, context, strand);
}

inline std::shared_ptr<Link<TlsStream>> make_tls_link(const runtime::Strand& strand, const TlsContextHandle& context,
                                               asio::ssl::context& ssl) {
    return std::make_shared<Link<TlsStream>>(strand, context, strand, ssl);
}

// What the opening handshake is made on: the TCP socket, or the TLS stream over it.
inline tcp::socket& transport_of(PlainStream& ws) { return ws.next_layer().next_layer(); }
inline asio::ssl::stream<tcp::socket>& transport_of(TlsStream& ws) { return ws.next_layer().next_layer(); }

inline tcp::socket& socket_of(PlainStream& ws) { return transport_of(ws); }
inline tcp::socket& socket_of(TlsStream& ws) { return transport_of(ws).next_layer(); }

// ---------------------------------------------------------------------------------------------------------------
// Connecting

// Checks the server's choice of sub-protocol against the ones offered.
inline std::optional<std::string> subprotocol_problem(const WsHandshakeRequest& request,
                                               const websocket::response_type& response) {
    const auto found = response.find(beast::http::field::sec_websocket_protocol);
    const bool offered = !request.subprotocols.empty();
    if (found == response.end()) {
        if (offered) return "WebSocket protocol error: Server sent no subprotocol";
        return std::nullopt;
    }
    if (!offered) return "WebSocket protocol error: Server sent a subprotocol but none was requested";
    const std::string chosen(found->value());
    for (const auto& name : request.subprotocols) {
        if (name == chosen) return std::nullopt;
    }
    return "WebSocket protocol error: Server sent an invalid subprotocol";
}

// Checks the server's answer to an upgrade it accepted (RFC 6455 section 4.1), in the words of the WebSocket layer.
inline std::optional<std::string> upgrade_problem(const websocket::response_type& response, std::string_view key) {
    const auto problem = [](websocket::error error) {
        return fmt::format("WebSocket protocol error: {}", websocket::make_error_code(error).message());
    };
    if (response.version() != 11) return problem(websocket::error::bad_http_version);
    const auto connection = response.find(beast::http::field::connection);
    if (connection == response.end()) return problem(websocket::error::no_connection);
    if (!beast::http::token_list{connection->value()}.exists("upgrade")) {
        return problem(websocket::error::no_connection_upgrade);
    }
    const auto upgrade = response.find(beast::http::field::upgrade);
    if (upgrade == response.end()) return problem(websocket::error::no_upgrade);
    if (!beast::http::token_list{upgrade->value()}.exists("websocket")) {
        return problem(websocket::error::no_upgrade_websocket);
    }
    const auto accept = response.find(beast::http::field::sec_websocket_accept);
    if (accept == response.end()) return problem(websocket::error::no_sec_accept);
    if (accept->value() != handshake_accept(key)) return problem(websocket::error::bad_sec_accept);
    return std::nullopt;
}

inline std::string declined_text(const websocket::response_type& response) {
    std::string reason(response.reason());
    if (reason.empty()) reason = std::string(beast::http::obsolete_reason(response.result()));
    return fmt::format("HTTP error: {} {}", response.result_int(), reason);
}

// Closes the socket when the deadline passes, which ends whatever step of the connection is under way.
template <class Stream>
struct Deadline {
    asio::steady_timer timer;
    tcp::resolver& resolver;
    Stream& ws;
    std::chrono::steady_clock::time_point at;
    // The attempt's task was aborted (the user gave it up): not every step of the handshake hears of it by itself.
    asio::cancellation_state cancellation;
    bool passed = false;
    bool done = false;
};

// Looks at the deadline and at the attempt's cancellation every so often; either ends the attempt by closing the
// socket, which ends whatever step is under way.
inline constexpr auto kCancelCheck = std::chrono::milliseconds(50);

template <class Stream>
void watch_deadline(std::shared_ptr<Deadline<Stream>> watch) {
    watch->timer.expires_at(std::min(watch->at, std::chrono::steady_clock::now() + kCancelCheck));
    // The handler runs on the attempt's strand; `done` keeps it away from the stream once the attempt is over.
    watch->timer.async_wait([watch](boost::system::error_code error) {
        if (error || watch->done) return;
        const bool cancelled = watch->cancellation.cancelled() != asio::cancellation_type::none;
        if (!cancelled && std::chrono::steady_clock::now() < watch->at) return watch_deadline(watch);
        watch->passed = !cancelled;
        watch->resolver.cancel();
        boost::system::error_code ignored;
        socket_of(watch->ws).close(ignored);
    });
}

template <class Stream>
Awaitable<std::optional<std::string>> tls_handshake(Stream&, const WsHandshakeRequest&, bool) {
    co_return std::nullopt;
}

inline Awaitable<std::optional<std::string>> tls_handshake(TlsStream& ws, const WsHandshakeRequest& request,
                                                           bool verify) {
    if (!prepare_tls_session(transport_of(ws).native_handle(), request.host, verify)) {
        co_return "TLS error: the server name could not be set";
    }
    auto [error] = co_await transport_of(ws).async_handshake(asio::ssl::stream_base::client, tuple_awaitable);
    if (error) co_return fmt::format("TLS error: {}", error.message());
    co_return std::nullopt;
}

// The opening handshake, made on the transport with a key of our own; once the server has accepted it, Beast's
// stream takes the connection over through a handshake answered in memory.
template <class Stream>
Awaitable<std::optional<std::string>> upgrade(Stream& ws, const WsHandshakeRequest& request) {
    const std::optional<std::string> key = new_handshake_key();
    if (!key) co_return "the secure random source failed";
    beast::http::request<beast::http::empty_body> asking{beast::http::verb::get, request.target, 11};
    asking.set(beast::http::field::host, request.authority);
    asking.set(beast::http::field::upgrade, "websocket");
    asking.set(beast::http::field::connection, "Upgrade");
    asking.set(beast::http::field::sec_websocket_key, *key);
    asking.set(beast::http::field::sec_websocket_version, "13");
    for (const auto& [name, value] : request.headers) asking.insert(name, value);
    auto [write_error, written] = co_await beast::http::async_write(transport_of(ws), asking, tuple_awaitable);
    if (write_error) co_return fmt::format("WebSocket protocol error: {}", write_error.message());

    beast::flat_buffer received;
    beast::http::response_parser<websocket::response_type::body_type> parser;
    auto [read_error, read] = co_await beast::http::async_read(transport_of(ws), received, parser, tuple_awaitable);
    if (read_error) co_return fmt::format("WebSocket protocol error: {}", read_error.message());
    const websocket::response_type& response = parser.get();
    if (response.result() != beast::http::status::switching_protocols) co_return declined_text(response);
    if (auto problem = upgrade_problem(response, *key)) co_return problem;
    if (auto problem = subprotocol_problem(request, response)) co_return problem;

    ws.next_layer().replay_handshake(beast::buffers_to_string(received.data()));
    auto [handshake_error] = co_await ws.async_handshake(request.authority, request.target, tuple_awaitable);
    if (handshake_error) co_return fmt::format("WebSocket protocol error: {}", handshake_error.message());
    co_return std::nullopt;
}

// Resolution, TCP, TLS and the opening handshake; the text of the first failure.
template <class Stream>
Awaitable<std::optional<std::string>> open_stream(Stream& ws, tcp::resolver& resolver, const WsHandshakeRequest& request,
                                                  bool secure, bool verify) {
    const std::string port = request.port ? std::to_string(*request.port) : (secure ? "443" : "80");
    auto [resolve_error, endpoints] = co_await resolver.async_resolve(request.host, port, tuple_awaitable);
    if (resolve_error) co_return fmt::format("IO error: {}", resolve_error.message());
    auto [connect_error, endpoint] = co_await asio::async_connect(socket_of(ws), endpoints, tuple_awaitable);
    if (connect_error) co_return fmt::format("IO error: {}", connect_error.message());
    if (auto failed = co_await tls_handshake(ws, request, verify)) co_return failed;

    // Found only now, when the request is about to be written; nothing of it has gone out.
    for (const auto& [name, value] : request.headers) {
        if (!is_sendable_header_value(value)) co_return "UTF-8 encoding error";
    }
    co_return co_await upgrade(ws, request);
}

template <class Stream>
Awaitable<Result<void>> open_within_deadline(Stream& ws, const WsHandshakeRequest& request, bool secure, bool verify,
                                             std::chrono::steady_clock::time_point deadline, std::uint64_t timeout_ms) {
    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    const asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
    auto watch = std::make_shared<Deadline<Stream>>(
        Deadline<Stream>{asio::steady_timer(executor), resolver, ws, deadline, cancellation});
    watch_deadline(watch);
    // Disarmed however the attempt ends, also when an aborted task unwinds it: the handler must then leave the
    // resolver and the stream alone.
    struct Disarm {
        Deadline<Stream>& watch;
        ~Disarm() {
            watch.done = true;
            watch.timer.cancel();
        }
    };
    std::optional<std::string> failed;
    {
        Disarm disarm{*watch};
        failed = co_await open_stream(ws, resolver, request, secure, verify);
    }
    if (watch->passed) co_return fail(websocket_error(fmt::format("Connection timed out after {}ms", timeout_ms)));
    if (failed) co_return fail(connection_failed(*failed));
    co_return Result<void>{};
}

// ---------------------------------------------------------------------------------------------------------------
// Writer

inline std::vector<std::uint8_t> bytes_of(beast::string_view text) { return {text.begin(), text.end()}; }

// The close frame of a command: the code and the reason cut to what a close frame can carry.
inline websocket::close_reason close_reason_of(const std::optional<WsCloseFrame>& frame) {
    websocket::close_reason close;
    if (!frame) return close;
    const std::string_view reason = frame->reason;
    close.code = frame->code;
    const std::size_t kept = utf8_floor_boundary(reason, ws_max_close_reason);
    close.reason.assign(reason.data(), kept);
    return close;
}

template <class Stream>
Awaitable<boost::system::error_code> send_close(Stream& ws, const websocket::close_reason& reason) {
    auto [error] = co_await ws.async_close(reason, tuple_awaitable);
    co_return error;
}

// Writes one command's frame; the failure's text.
template <class Stream>
Awaitable<std::optional<std::string>> write_command(Stream& ws, const WsCommand& command) {
    // Beast would write data after a close frame, and asserts on a second close.
    if (!ws.is_open()) co_return "Trying to work with closed connection";
    boost::system::error_code error;
    if (const auto* text = std::get_if<ws_command::Text>(&command)) {
        ws.text(true);
        std::tie(error, std::ignore) = co_await ws.async_write(asio::buffer(text->text), tuple_awaitable);
    } else if (const auto* binary = std::get_if<ws_command::Binary>(&command)) {
        ws.binary(true);
        std::tie(error, std::ignore) = co_await ws.async_write(asio::buffer(binary->bytes), tuple_awaitable);
    } else if (const auto* ping = std::get_if<ws_command::Ping>(&command)) {
        if (ping->payload.size() > websocket::ping_data::static_capacity) co_return "ping payload over 125 bytes";
        const websocket::ping_data payload(reinterpret_cast<const char*>(ping->payload.data()), ping->payload.size());
        std::tie(error) = co_await ws.async_ping(payload, tuple_awaitable);
    } else if (const auto* pong = std::get_if<ws_command::Pong>(&command)) {
        if (pong->payload.size() > websocket::ping_data::static_capacity) co_return "pong payload over 125 bytes";
        const websocket::ping_data payload(reinterpret_cast<const char*>(pong->payload.data()), pong->payload.size());
        std::tie(error) = co_await ws.async_pong(payload, tuple_awaitable);
    } else if (const auto* close = std::get_if<ws_command::Close>(&command)) {
        error = co_await send_close(ws, close_reason_of(close->frame));
    }
    if (error) co_return error.message();
    co_return std::nullopt;
}

// The report of a written command that the user queued.
inline std::optional<WsEvent> sent_report(const WsCommand& command) {
    if (const auto* text = std::get_if<ws_command::Text>(&command)) {
        return ws_event::Sent{WsMessageType::Text, text->text.size()};
    }
    if (const auto* binary = std::get_if<ws_command::Binary>(&command)) {
        return ws_event::Sent{WsMessageType::Binary, binary->bytes.size()};
    }
    if (const auto* ping = std::get_if<ws_command::Ping>(&command); ping && !ping->automatic) {
        return ws_event::Sent{WsMessageType::Ping, ping->payload.size()};
    }
    return std::nullopt;
}

template <class Stream>
Awaitable<void> websocket_writer_task(std::shared_ptr<Link<Stream>> link, Receiver<WsCommand> command_receiver,
                                      Receiver<WsStop> stop, Sender<WsEvent> events) {
    auto commands = std::make_optional(std::move(command_receiver));
    for (;;) {
        co_await runtime::wait_for_either(*commands, stop);
        // Commands queued before the stop signal go first, so that a close the user queued just before
        // disconnecting is the one the peer receives.
        if (auto command = commands->try_recv()) {
            if (auto failed = co_await write_command(link->ws, *command)) {
                events.send(ws_event::Error{fmt::format("Send error: {}", *failed)});
                co_return;
            }
            if (auto report = sent_report(*command)) events.send(std::move(*report));
            continue;
        }
        if (stop.is_ready()) {
            commands.reset();  // from here on queuing a command fails
            if (link->ws.is_open()) co_await send_close(link->ws, websocket::close_reason(websocket::close_code::normal, "Client disconnected"));
            co_return;
        }
        if (commands->is_finished()) co_return;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Reader

inline std::string read_error_text(const boost::system::error_code& error) {
    if (error == websocket::error::message_too_big) {
        return fmt::format("Read error: a message over the {} MB limit arrived; closed with 1009 (message too big)",
                           ws_max_message_bytes >> 20);
    }
    return fmt::format("Read error: {}", error.message());
}

// Clears the control callback when the reader ends: it refers to the reader's own state.
template <class Stream>
struct ControlCallbackReset {
    Stream& ws;
    ~ControlCallbackReset() { ws.control_callback(); }
};

template <class Stream>
Awaitable<void> websocket_reader_task(std::shared_ptr<Link<Stream>> link, Sender<WsEvent> events,
                                      Sender<WsCommand> commands, runtime::AbortHandle public_handle,
                                      runtime::AbortHandle own_handle) {
    auto& ws = link->ws;
    // Aborting the reader silences it at once but lets its read run on for a while: a close frame that the writer
    // sends on the same stop is then answered by the peer before the socket goes.
    std::weak_ptr<Link<Stream>> weak = link;
    auto executor = co_await asio::this_coro::executor;
    runtime::AbortRegistration registration = public_handle.on_abort([weak, executor, own_handle] {
        asio::post(executor, [weak, own_handle] {
            auto shared = weak.lock();
            if (!shared) return;
            shared->reader_silenced = true;
            shared->reader_grace.expires_after(kReaderGrace);
            shared->reader_grace.async_wait([own_handle](boost::system::error_code error) {
                if (!error) own_handle.abort();
            });
        });
    });

    bool events_gone = false;
    bool close_seen = false;  // the peer's close frame came through the read
    const auto report = [&](WsLogEntry entry, std::uint64_t payload_bytes) {
        if (link->reader_silenced || events_gone) return false;
        if (!events.send(ws_event::Message{std::move(entry), payload_bytes})) events_gone = true;
        return !events_gone;
    };
    ControlCallbackReset<Stream> reset{ws};
    ws.control_callback([&](websocket::frame_type kind, beast::string_view payload) {
        switch (kind) {
            case websocket::frame_type::ping:
                if (!report(make_log_entry("<", WsMessageType::Ping, fmt::format("{} bytes", payload.size())),
                            payload.size()))
                    return;
                commands.send(ws_command::Pong{bytes_of(payload)});
                events.send(ws_event::Message{make_log_entry("<", WsMessageType::Pong, "auto-reply"), payload.size(), true});
                return;
            case websocket::frame_type::pong:
                report(make_log_entry("<", WsMessageType::Pong, fmt::format("{} bytes", payload.size())), payload.size());
                return;
            case websocket::frame_type::close:
                close_seen = true;
                report(make_log_entry("<", WsMessageType::Close, "closed"), payload.size());
                return;
        }
    });

    const asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
    beast::flat_buffer buffer;
    for (;;) {
        auto [error, size] = co_await ws.async_read(buffer, tuple_awaitable);
        if (link->reader_silenced) break;
        if (error) {
            if (cancellation.cancelled() != asio::cancellation_type::none) break;
            const bool peer_closed = close_seen || ws.reason().code != websocket::close_code::none;
            if (error == websocket::error::closed || peer_closed) {
                // The closing handshake is over (or its end was cut short after the peer's close frame). When the
                // writer's close took over the read, the peer's answer made no entry yet.
                if (!close_seen) report(make_log_entry("<", WsMessageType::Close, "closed"), 0);
            } else if (!events_gone) {
                events.send(ws_event::Error{read_error_text(error)});
            }
            if (!events_gone) {
                ws_event::Closed closed{"Connection closed"};
                if (peer_closed) {
                    closed.peer_code = static_cast<std::uint16_t>(ws.reason().code);
                    closed.peer_reason = std::string(ws.reason().reason.data(), ws.reason().reason.size());
                }
                events.send(std::move(closed));
            }
            break;
        }
        const auto data = buffer.cdata();
        const std::string_view bytes(static_cast<const char*>(data.data()), data.size());
        const bool delivered = ws.got_text() ? report(make_log_entry("<", WsMessageType::Text, std::string(bytes)), bytes.size())
                                             : report(make_log_entry("<", WsMessageType::Binary,
                                                                     received_binary_text(bytes)),
                                                      bytes.size());
        buffer.consume(buffer.size());
        if (!delivered) {
            events.send(ws_event::Closed{"Connection closed"});
            break;
        }
        if (events_gone) break;
    }
    link->reader_grace.cancel();
}

// ---------------------------------------------------------------------------------------------------------------
// Starting the tasks

template <class Stream>
WsConnection start_connection_tasks(runtime::Runtime& runtime, const runtime::Strand& strand,
                                    std::shared_ptr<Link<Stream>> link, std::uint64_t ping_interval_ms) {
    link->ws.set_option(websocket::stream_base::timeout{
        .handshake_timeout = kCloseTimeLimit, .idle_timeout = websocket::stream_base::none(), .keep_alive_pings = false});
    link->ws.read_message_max(ws_max_message_bytes);
    auto [command_sender, command_receiver] = runtime::make_channel<WsCommand>();
    auto [event_sender, event_receiver] = runtime::make_channel<WsEvent>();
    auto [shutdown_sender, shutdown_receiver] = runtime::make_channel<WsStop>();

    WsConnection connection{std::move(event_receiver), command_sender, {}, {}, std::move(shutdown_sender), {}};
    connection.writer_handle = runtime::spawn_on_strand(
        runtime, strand,
        websocket_writer_task(link, std::move(command_receiver), std::move(shutdown_receiver), event_sender));
    connection.reader_handle = runtime::new_abort_handle();
    const auto reader_run = runtime::new_abort_handle();
    runtime::spawn_on_strand(runtime, strand,
                             websocket_reader_task(link, event_sender, command_sender, connection.reader_handle,
                                                   reader_run),
                             reader_run);
    if (ping_interval_ms != 0) {
        connection.keepalive_handle = runtime::spawn_on_strand(
            runtime, strand, websocket_keepalive_task(clamped_millis(ping_interval_ms), event_sender, command_sender));
    }
    // The event channel ends once every task has dropped its sender.
    return connection;
}

}  // namespace brimlet::ws_stream
