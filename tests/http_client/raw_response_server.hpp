/*
 * Serves one fixed response from a background thread. The constructor opens the listening socket,
 * which also fills in the port that url() reports, and then starts serve(), which handles one
 * connection at a time. The destructor sets the atomic stop flag and joins the thread before
 * closing the socket, so the loop never polls a closed descriptor.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "support/process.hpp"

namespace brimlet::test {

// Answers every connection on 127.0.0.1 with the same bytes, written exactly as given, then closes it.
// For responses that a regular server library would tidy up (header order, odd bytes).
struct RawResponseServer {
    explicit RawResponseServer(std::string response) : response_(std::move(response)) {
        fd_ = listen_on_loopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawResponseServer() {
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    RawResponseServer(const RawResponseServer&) = delete;
    RawResponseServer& operator=(const RawResponseServer&) = delete;

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void serve() {
        while (!stopping_) {
            pollfd listening{fd_, POLLIN, 0};
            // The wait ends after 50 ms so that the loop sees the stop flag even when no client
            // comes.
            if (::poll(&listening, 1, 50) <= 0) continue;
            int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            // Reads up to the blank line that ends the request head, without waiting for a body.
            // The limits of 100 reads and 2 seconds per wait keep a stalled client from holding
            // the thread; the response is sent even if the head is incomplete.
            for (int reads = 0; reads < 100 && request.find("\r\n\r\n") == std::string::npos; ++reads) {
                pollfd readable{client, POLLIN, 0};
                if (::poll(&readable, 1, 2000) <= 0) break;
                ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            std::size_t sent = 0;
            while (sent < response_.size()) {
                // send may take only part of a large response, hence the loop. MSG_NOSIGNAL turns
                // a client that has already hung up into an error return instead of a SIGPIPE that
                // would end the test process.
                ssize_t n = ::send(client, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }

    std::string response_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace brimlet::test
