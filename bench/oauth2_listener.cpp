// The loopback callback listener with 20 silent or junk connections open: the time from sending the real callback
// to having read the whole answer (wanted <= 50 ms), against a bare one-connection Asio server in the same run.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <fmt/format.h>

#include "protocols/oauth2/callback_listener.hpp"
#include "median_reporter.hpp"
#include "runtime/runtime.hpp"
#include "support/process.hpp"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr const char* kState = "0123456789abcdef0123456789abcdef";
constexpr int kCrowd = 20;

// Sends the callback and reads until the server closes; the seconds that took, or a negative value on failure.
double timed_callback(std::uint16_t port) {
    const std::string request =
        fmt::format("GET /callback?code=bench-code&state={} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", kState);
    auto start = Clock::now();
    int fd = brimlet::test::connect_to_loopback(port);
    if (fd < 0) return -1;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    for (;;) {
        auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(fd);
    return reply.starts_with("HTTP/1.1 200 OK") ? seconds : -1;
}

brimlet::runtime::Runtime& runtime() {
    static brimlet::runtime::Runtime instance;
    return instance;
}

// The listener as the flow runs it, on a strand of the runtime, behind 20 connections that say nothing or half a
// request line.
void BM_Listener_BehindTwentyIdleConnections(benchmark::State& state) {
    for (auto _ : state) {
        auto strand = asio::make_strand(runtime().io());
        tcp::acceptor acceptor(strand, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        const std::uint16_t port = acceptor.local_endpoint().port();
        auto done = std::make_shared<std::promise<bool>>();
        auto finished = done->get_future();
        brimlet::spawn_callback_listener(std::move(acceptor), kState, {},
                                         [done](std::optional<brimlet::CallbackOutcome> outcome) {
                                             done->set_value(outcome.has_value());
                                         });
        std::vector<int> crowd;
        for (int i = 0; i < kCrowd; ++i) {
            int fd = brimlet::test::connect_to_loopback(port);
            if (i % 2 == 1) ::send(fd, "GET /callback?junk=", 19, MSG_NOSIGNAL);
            crowd.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // all of them accepted and waiting
        double seconds = timed_callback(port);
        if (seconds < 0 || finished.wait_for(std::chrono::seconds(5)) != std::future_status::ready || !finished.get()) {
            state.SkipWithError("the callback was not answered");
        }
        state.SetIterationTime(seconds);
        for (int fd : crowd) ::close(fd);
    }
}

// The bare baseline: one thread accepts one connection, reads its line and writes the same page.
void BM_BareServer_OneConnection(benchmark::State& state) {
    const std::string reply = brimlet::callback_completion_reply();
    for (auto _ : state) {
        asio::io_context io;
        tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        const std::uint16_t port = acceptor.local_endpoint().port();
        std::promise<void> ready;
        std::thread server([&] {
            tcp::socket socket(io);
            ready.set_value();
            acceptor.accept(socket);
            std::string line;
            boost::system::error_code error;
            asio::read_until(socket, asio::dynamic_buffer(line, 8192), '\n', error);
            asio::write(socket, asio::buffer(reply), error);
            socket.shutdown(tcp::socket::shutdown_send, error);
            char scratch[1024];
            while (!error) socket.read_some(asio::buffer(scratch), error);
        });
        ready.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // in accept, as the listener is
        double seconds = timed_callback(port);
        server.join();
        if (seconds < 0) state.SkipWithError("the callback was not answered");
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_Listener_BehindTwentyIdleConnections)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareServer_OneConnection)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return brimlet::bench::run_benchmarks(argc, argv, 9, true, [&](brimlet::bench::MedianReporter& reporter) {
        reporter.print_ratio("BM_Listener_BehindTwentyIdleConnections", "BM_BareServer_OneConnection",
                             " (wanted <= 50 ms)",
                             fmt::format("Callback answered behind {} idle connections against a bare server", kCrowd));
    });
}
