// 100,000 text messages of 64 bytes from one loopback server, read in the same run
//   by a bare Beast read loop (the baseline) and
//   by a connection of the program: its reader task, the event channel and a consumer thread (ratio wanted <= 2).
// The server writes every frame at once from a prepared buffer, so that its own cost stays out of the figures.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

#include "median_reporter.hpp"
#include "protocols/websocket/ws_connection.hpp"
#include "receive_soon.hpp"
#include "runtime/async.hpp"
#include "runtime/runtime.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr int kMessages = 100000;
constexpr std::size_t kMessageSize = 64;

// Answers each connection's upgrade, writes the prepared frames (the messages, then a close frame) and waits for the
// client's answer. One connection at a time.
struct FloodServer {
    asio::io_context io;
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::string frames;
    std::atomic<bool> stopping{false};
    std::thread thread;

    FloodServer() {
        const std::string one = std::string("\x81") + static_cast<char>(kMessageSize) + std::string(kMessageSize, 'x');
        frames.reserve(one.size() * kMessages + 4);
        for (int i = 0; i < kMessages; ++i) frames += one;
        frames += std::string("\x88\x02\x03\xe8", 4);  // close 1000
        thread = std::thread([this] { serve(); });
    }
    ~FloodServer() {
        stopping = true;
        tcp::socket wake(io);
        boost::system::error_code ignored;
        wake.connect(acceptor.local_endpoint(), ignored);
        thread.join();
    }

    std::uint16_t port() const { return acceptor.local_endpoint().port(); }

    void serve() {
        while (!stopping) {
            tcp::socket socket(io);
            boost::system::error_code error;
            acceptor.accept(socket, error);
            if (error || stopping) return;
            timeval limit{10, 0};
            ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            websocket::stream<tcp::socket> ws(std::move(socket));
            ws.accept(error);
            if (error) continue;
            asio::write(ws.next_layer(), asio::buffer(frames), error);
            // The client's answer to the close frame, or its end: the server then closes first, as servers do.
            char sink[4096];
            if (!error) ws.next_layer().read_some(asio::buffer(sink), error);
        }
    }
};

FloodServer& server() {
    static FloodServer instance;
    return instance;
}

void BM_Flood_BareBeast(benchmark::State& state) {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server().port());
    for (auto _ : state) {
        asio::io_context io;
        int received = 0;
        asio::co_spawn(
            io,
            [&]() -> asio::awaitable<void> {
                websocket::stream<tcp::socket> ws(co_await asio::this_coro::executor);
                co_await ws.next_layer().async_connect(endpoint, asio::use_awaitable);
                co_await ws.async_handshake(fmt::format("127.0.0.1:{}", endpoint.port()), "/", asio::use_awaitable);
                beast::flat_buffer buffer;
                while (received < kMessages) {
                    auto [error, size] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
                    if (error) break;
                    benchmark::DoNotOptimize(buffer.data());
                    buffer.consume(size);
                    ++received;
                }
            },
            asio::detached);
        io.run();
        if (received != kMessages) state.SkipWithError("messages missing");
    }
}

void BM_Flood_Connection(benchmark::State& state) {
    // The runtime's smallest worker count: with more workers Asio hands the reader's work from thread to thread.
    brimlet::runtime::Runtime runtime({.io_threads = 2, .blocking_threads = 1});
    const std::string url = fmt::format("ws://127.0.0.1:{}/", server().port());
    for (auto _ : state) {
        std::promise<brimlet::Result<brimlet::WsConnection>> attempt;
        auto connected = attempt.get_future();
        asio::co_spawn(
            brimlet::runtime::make_strand(runtime),
            [&]() -> asio::awaitable<void> {
                brimlet::WsConnectRequest request{url, {}, std::nullopt, {}};
                request.config.ping_interval_ms = 0;
                attempt.set_value(co_await brimlet::connect_websocket(runtime, std::move(request)));
            },
            asio::detached);
        auto connection = connected.get();
        if (!connection) {
            state.SkipWithError("no connection");
            break;
        }
        int received = 0;
        while (received < kMessages) {
            auto event = brimlet::bench::receive_soon(connection->event_receiver);
            if (!event) break;
            if (const auto* message = std::get_if<brimlet::ws_event::Message>(&*event)) {
                benchmark::DoNotOptimize(message->entry.data.data());
                ++received;
            }
        }
        if (received != kMessages) state.SkipWithError("messages missing");
    }
}

BENCHMARK(BM_Flood_BareBeast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flood_Connection)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Repetitions alternate in random order, so a busy machine weighs on both alike; the ratio uses the medians.
    // Flags given on the command line come later and win.
    server();
    return brimlet::bench::run_benchmarks(argc, argv, 11, true, [&](brimlet::bench::MedianReporter& reporter) {
        const char* ours = "BM_Flood_Connection";
        const char* bare = "BM_Flood_BareBeast";
        if (reporter.medians.count(ours) && reporter.medians.count(bare)) {
            fmt::print("100,000 messages of 64 bytes: connection {:.2f} ms, bare Beast {:.2f} ms, ratio {:.3f} (wanted <= 2)\n",
                       reporter.medians[ours], reporter.medians[bare], reporter.medians[ours] / reporter.medians[bare]);
        }
    });
}
