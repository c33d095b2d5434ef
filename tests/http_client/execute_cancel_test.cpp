// Abandoning a call at each of its waits.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <httplib.h>

#include "engine_fixture.hpp"
#include "support/captured_log.hpp"
#include "support/held_answer.hpp"
#include "support/http_server.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"

namespace brimlet {
namespace {

using test::default_client;
using test::make_request;
using namespace std::chrono_literals;

// Runs the request on another thread, aborts it once it has reached the wait `reached` tells of, and returns how
// long the call took to come back after the abort.
std::pair<Result<HttpResponse>, std::chrono::milliseconds> cancel_once(const HttpRequest& request,
                                                              const std::function<bool()>& reached) {
    auto abort = runtime::new_abort_handle();
    auto client = default_client();
    auto call = std::async(std::launch::async, [&] { return execute_request(client, request, abort); });
    EXPECT_TRUE(test::wait_until(reached)) << "the call never reached the wait";
    auto cancelled_at = std::chrono::steady_clock::now();
    abort.abort();
    auto result = call.get();
    return {std::move(result),
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cancelled_at)};
}

// The call ended as called off: known by its kind, not by its text.
void expect_cancelled(const Result<HttpResponse>& result) {
    ASSERT_FALSE(result);
    EXPECT_TRUE(is_cancelled(result.error())) << app_error_display(result.error());
    EXPECT_EQ(app_error_display(result.error()), "Request cancelled");
}

// A TCP port that accepts connections (the kernel completes them) but never reads or answers.
struct SilentListener {
    int fd = -1;
    int taken = -1;  // the connection taken off the queue, never read
    std::uint16_t port = 0;
    SilentListener() {
        fd = test::listen_on_loopback(port);
    }
    ~SilentListener() {
        forget();
        ::close(fd);
    }
    // Bytes the client has sent on its connection so far (none while it has not connected).
    int unread() {
        if (pollfd waiting{fd, POLLIN, 0}; taken < 0 && ::poll(&waiting, 1, 0) == 1) taken = ::accept(fd, nullptr, nullptr);
        int bytes = 0;
        if (taken >= 0) ::ioctl(taken, FIONREAD, &bytes);
        return bytes;
    }
    void forget() {
        if (taken >= 0) ::close(taken);
        taken = -1;
    }
};

TEST(Cancel, EndsTheBackoffSleep) {
    auto request = make_request("GET", "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()) + "/");
    request.config.retry = {3, 20000};
    test::CapturedLog log(test::kEngineLog);
    auto [result, after] = cancel_once(request, [&] {
        return std::ranges::any_of(log.texts(spdlog::level::info),
                                   [](const std::string& text) { return text.starts_with("Retry attempt 1/3"); });
    });
    expect_cancelled(result);
    EXPECT_LT(after, 2000ms);
}

TEST(Cancel, EndsATlsHandshakeThatNeverCompletes) {
    SilentListener listener;
    auto request = make_request("GET", "https://127.0.0.1:" + std::to_string(listener.port) + "/");
    // The client's hello is out; the answer never comes.
    auto [result, after] = cancel_once(request, [&] { return listener.unread() > 0; });
    expect_cancelled(result);
    EXPECT_LT(after, 2000ms);
}

TEST(Cancel, EndsAWaitForTheResponse) {
    test::LoopbackHttpServer server;
    test::HeldAnswer stalled;
    server.server().Get("/stall", [hold = stalled.hold()](const httplib::Request&, httplib::Response& response) {
        hold();
        response.set_content("late", "text/plain");
    });
    server.start();
    auto [result, after] =
        cancel_once(make_request("GET", server.url("/stall")), [&] { return stalled.holding() == 1; });
    expect_cancelled(result);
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
        // Part of the body is out and the rest waits for room in the full buffers.
        auto [result, after] = cancel_once(request, [&] { return listener.unread() >= (64 << 10); });
        expect_cancelled(result);
        EXPECT_LT(after, 1000ms);
        listener.forget();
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
    expect_cancelled(execute_request(default_client(), make_request("GET", server.url("/")), abort));
    EXPECT_EQ(hits, 0);
    // A fresh handle lets the same client work again.
    EXPECT_TRUE(execute_request(default_client(), make_request("GET", server.url("/")), runtime::new_abort_handle()));
}

}  // namespace
}  // namespace brimlet
