#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "protocols/oauth2/authorization_flow.hpp"
#include "runtime/async.hpp"
#include "support/process.hpp"

namespace brimlet::test {

// A raw TCP connection to 127.0.0.1 with a receive limit; closed when the value goes.
struct RawConnection {
    int fd = -1;
    explicit RawConnection(std::uint16_t port, std::chrono::milliseconds receive_limit = std::chrono::seconds(5)) {
        fd = connect_to_loopback(port);
        if (fd < 0) return;
        timeval limit{static_cast<time_t>(receive_limit.count() / 1000),
                      static_cast<suseconds_t>(receive_limit.count() % 1000 * 1000)};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~RawConnection() {
        if (fd >= 0) ::close(fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd >= 0; }
    void send_text(const std::string& text) const {
        std::size_t sent = 0;
        while (sent < text.size()) {
            auto n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    // Everything until the peer closes (or the receive limit passes).
    std::string read_all() const {
        std::string text;
        char buffer[4096];
        for (int i = 0; i < 1000; ++i) {
            auto n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    // Whether the peer closed the connection within the receive limit (no data, end of stream).
    bool closed_by_peer() const {
        char byte;
        return ::recv(fd, &byte, 1, 0) == 0;
    }
};

// One authorization-code flow on a real runtime, with a browser that only records the URL it was given.
struct FlowRun {
    runtime::AbortHandle abort;  // the flow's task
    std::promise<std::string> url_given;
    std::future<std::string> url = url_given.get_future();
    std::promise<Result<AuthorizationGrant>> finished;
    std::future<Result<AuthorizationGrant>> result = finished.get_future();
    std::uint16_t port = 0;
    std::string redirect_uri;
    std::string prepared_url;  // the URL known before the flow ran
    // Declared last, so destroyed first: its workers stop before the promises that the flow's end fills go.
    runtime::Runtime runtime;

    explicit FlowRun(std::string state, AuthorizationFlowOptions options = {}) {
        AuthorizationRequest request{"http://127.0.0.1:9/auth", "native-app", "", std::move(state), std::nullopt};
        Result<PreparedAuthorization> prepared = prepare_authorization(request);
        if (!prepared) {
            ADD_FAILURE() << app_error_display(prepared.error());
            return;
        }
        port = prepared->socket->port;
        redirect_uri = prepared->redirect_uri;
        prepared_url = prepared->url;
        OpenBrowser browser = [this](std::string given) { url_given.set_value(std::move(given)); };
        using Outcome = Result<AuthorizationGrant>;
        abort = runtime::spawn(
            runtime,
            runtime::async_task<Outcome>(
                [prepared = std::move(*prepared), browser, options](
                    runtime::Runtime&, runtime::AbortHandle) -> runtime::Awaitable<std::optional<Outcome>> {
                    co_return co_await run_authorization_code_flow(prepared, browser, options);
                }),
            runtime::UiSink<Outcome>([this](runtime::Delivery<Outcome> delivery) {
                finished.set_value(std::move(delivery.message));
            }));
        url.wait();
    }
    ~FlowRun() { abort.abort(); }

    // Whether the flow ended within the limit: with its outcome, or with none when it was aborted.
    bool done_within(std::chrono::milliseconds limit) {
        if (!abort.wait_finished(limit)) return false;
        return abort.is_aborted() || result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
};

inline std::string request_line(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n"; }

}  // namespace brimlet::test
