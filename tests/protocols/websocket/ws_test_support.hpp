#pragma once

// Running connection attempts from a test thread and reading a connection's events with time limits.

#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include "protocols/websocket/ws_connection.hpp"
#include "runtime/async.hpp"
#include "runtime/runtime.hpp"
#include "support/wait_until.hpp"
#include "util/overloaded.hpp"

namespace brimlet::test {

// One runtime for the connections of a test program. It outlives the tests, so a connection a test dropped may
// still be closing its TLS stream on the runtime's threads when the program exits. OpenSSL is set up first: its
// clean-up at exit then runs after the runtime has ended (exit handlers run in the reverse order of their set-up),
// instead of under that stream.
inline runtime::Runtime& shared_runtime() {
    [[maybe_unused]] static const bool tls_set_up = [] {
        SSL_CTX_free(SSL_CTX_new(TLS_client_method()));
        return true;
    }();
    static runtime::Runtime runtime({.io_threads = 2, .blocking_threads = 2});
    return runtime;
}

inline WsConnectRequest ws_request(std::string url, WsConfig config = {.connect_timeout_ms = 10000,
                                                                      .ping_interval_ms = 0,
                                                                      .tls = {}}) {
    return WsConnectRequest{std::move(url), {}, std::nullopt, std::move(config)};
}

// Runs one connection attempt in a coroutine of the runtime and waits for it at most `limit`.
inline Result<WsConnection> connect_now(runtime::Runtime& runtime, WsConnectRequest request,
                                        std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto promise = std::make_shared<std::promise<Result<WsConnection>>>();
    auto future = promise->get_future();
    boost::asio::co_spawn(
        runtime::make_strand(runtime),
        [&runtime, promise, request = std::move(request)]() mutable -> runtime::Awaitable<void> {
            promise->set_value(co_await connect_websocket(runtime, std::move(request)));
        },
        boost::asio::detached);
    if (future.wait_for(limit) != std::future_status::ready) throw std::runtime_error("the attempt did not end in time");
    return future.get();
}

inline std::string error_text(const Result<WsConnection>& result) {
    return result ? std::string("(connected)") : app_error_display(result.error());
}

// The next event, waiting at most `limit`; nothing when the time is up or the channel has ended.
inline std::optional<WsEvent> next_event(runtime::Receiver<WsEvent>& events,
                                         std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::optional<WsEvent> event;
    (void)wait_until([&] { return (event = events.try_recv()).has_value() || events.is_finished(); }, limit);
    return event;
}

// The next event that is not a Sent report.
inline std::optional<WsEvent> next_report(runtime::Receiver<WsEvent>& events,
                                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    for (;;) {
        auto event = next_event(events, limit);
        if (!event || !std::holds_alternative<ws_event::Sent>(*event)) return event;
    }
}

// The next log entry an event carries; fails the test on another event.
inline WsLogEntry next_entry(runtime::Receiver<WsEvent>& events) {
    auto event = next_report(events);
    if (!event) {
        ADD_FAILURE() << "no event";
        return {};
    }
    if (const auto* message = std::get_if<ws_event::Message>(&*event)) return message->entry;
    ADD_FAILURE() << "not a log entry: index " << event->index();
    return {};
}

inline std::string describe(const WsEvent& event) {
    return std::visit(overloaded{
                          [](const ws_event::Message& m) { return "Message " + m.entry.direction + " " + m.entry.data; },
                          [](const ws_event::Closed& c) { return "Closed " + c.reason; },
                          [](const ws_event::Error& e) { return "Error " + e.text; },
                          [](const ws_event::Sent& s) { return "Sent " + std::to_string(s.bytes); },
                      },
                      event);
}

}  // namespace brimlet::test
