// Abandoning a call at each of its waits.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <httplib.h>

#include "engine_fixture.hpp"
#include "support/http_server.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

using test::default_client;
using test::error_text;
using test::make_request;
using namespace std::chrono_literals;

// Runs the request on another thread, aborts it after `delay`, and returns how long the call took to
// come back after the abort.
std::pair<std::string, std::chrono::milliseconds> cancel_after(const HttpRequest& request, std::chrono::milliseconds delay) {
    auto abort = runtime::new_abort_handle();
    auto client = default_client();
    auto call = std::async(std::launch::async, [&] { return execute_request(client, request, abort); });
    std::this_thread::sleep_for(delay);
    auto cancelled_at = std::chrono::steady_clock::now();
    abort.abort();
    auto result = call.get();
    return {error_text(result),
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cancelled_at)};
}

// A TCP port that accepts connections (the kernel completes them) but never reads or answers.
struct SilentListener {
    int fd = -1;
    std::uint16_t port = 0;
    SilentListener() {
        fd = test::listen_on_loopback(port);
    }
    ~SilentListener() { ::close(fd); }
};

TEST(Cancel, EndsTheBackoffSleep) {
    auto request = make_request("GET", "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()) + "/");
    request.config.retry = {3, 20000};
    auto [error, after] = cancel_after(request, 300ms);
    EXPECT_EQ(error, "HTTP error: Request cancelled");
    EXPECT_LT(after, 2000ms);
}

TEST(Cancel, EndsATlsHandshakeThatNeverCompletes) {
    SilentListener listener;
    auto request = make_request("GET", "https://127.0.0.1:" + std::to_string(listener.port) + "/");
    auto [error, after] = cancel_after(request, 300ms);
    EXPECT_EQ(error, "HTTP error: Request cancelled");
    EXPECT_LT(after, 2000ms);
}

TEST(Cancel, EndsAWaitForTheResponse) {
    test::LoopbackHttpServer server;
    server.server().Get("/stall", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(1500ms);
        response.set_content("late", "text/plain");
    });
    server.start();
    auto [error, after] = cancel_after(make_request("GET", server.url("/stall")), 300ms);
    EXPECT_EQ(error, "HTTP error: Request cancelled");
    EXPECT_LT(after, 1000ms);
}

// A server that takes the connection but reads nothing: the upload stalls once the socket buffers are full.
TEST(Cancel, EndsAnUploadInTheMiddle) {
    test::TempDir folder;
    const auto big = folder.path / "big.bin";
    { std::ofstream create(big); }
    std::filesystem::resize_file(big, 64ull << 20);  // sparse: no disk, no memory
    SilentListener listener;
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port) + "/up";

    auto file_body = make_request("PUT", url);
    file_body.body_file = big.string();
    auto form = make_request("POST", url);
    form.multipart_fields = {{"f", multipart_value::File{big.string(), std::nullopt}}};
    for (const HttpRequest& request : {file_body, form}) {
        auto [error, after] = cancel_after(request, 300ms);
        EXPECT_EQ(error, "HTTP error: Request cancelled");
        EXPECT_LT(after, 1000ms);
    }
}

TEST(Cancel, AHandleAbortedBeforehandSendsNothing) {
    test::LoopbackHttpServer server;
    int hits = 0;
    server.server().Get("/", [&](const httplib::Request&, httplib::Response& response) {
        ++hits;
        response.set_content("x", "text/plain");
    });
    server.start();
    auto abort = runtime::new_abort_handle();
    abort.abort();
    EXPECT_EQ(error_text(execute_request(default_client(), make_request("GET", server.url("/")), abort)),
              "HTTP error: Request cancelled");
    EXPECT_EQ(hits, 0);
    // A fresh handle lets the same client work again.
    EXPECT_TRUE(execute_request(default_client(), make_request("GET", server.url("/")), runtime::new_abort_handle()));
}

}  // namespace
}  // namespace brimlet
