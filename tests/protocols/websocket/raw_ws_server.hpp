#pragma once

// A hand-written WebSocket server side on 127.0.0.1 for what a real peer would not do: stay silent, or answer the
// upgrade with a sub-protocol of its own choosing. Records the bytes of each connection's request.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "support/process.hpp"

namespace brimlet::test {

class RawWsServer {
public:
    // Silent: reads what comes and never answers. Otherwise answers 101 with `extra_fields` ("Name: value\r\n"...),
    // writes `after_upgrade` (frames of its own) and closes the connection, or holds it open when `hold_open`.
    explicit RawWsServer(std::optional<std::string> extra_fields, std::string after_upgrade = {}, bool hold_open = false)
        : extra_fields_(std::move(extra_fields)), after_upgrade_(std::move(after_upgrade)), hold_open_(hold_open) {
        fd_ = listen_on_loopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawWsServer() {
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    RawWsServer(const RawWsServer&) = delete;
    RawWsServer& operator=(const RawWsServer&) = delete;

    std::string url(const std::string& path = "/") const { return "ws://127.0.0.1:" + std::to_string(port_) + path; }

    // Connections whose upgrade request has arrived whole (finished or not).
    int requests_seen() const { return requests_seen_; }

    // The bytes each finished connection sent, in order of arrival.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    static std::string accept_key(const std::string& key) {
        const std::string joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
        unsigned char encoded[64] = {};
        const int length = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
        return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length));
    }

    static std::string field(const std::string& request, const std::string& name) {
        const auto at = request.find("\r\n" + name + ": ");
        if (at == std::string::npos) return {};
        const auto start = at + name.size() + 4;
        return request.substr(start, request.find("\r\n", start) - start);
    }

private:
    // Waits for readable data up to 50 ms at a time; false once the client closed or the server stops.
    bool read_some(int client, std::string& received) {
        while (!stopping_) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) return false;
            received.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }

    void serve() {
        while (!stopping_) {
            pollfd listening{fd_, POLLIN, 0};
            if (::poll(&listening, 1, 50) <= 0) continue;
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string received;
            bool open = true;
            while (open && received.find("\r\n\r\n") == std::string::npos) open = read_some(client, received);
            if (open) ++requests_seen_;
            if (open && extra_fields_) {
                const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                           "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                                           accept_key(field(received, "Sec-WebSocket-Key")) + "\r\n" +
                                           *extra_fields_ + "\r\n" + after_upgrade_;
                ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                open = hold_open_;
            }
            // A silent server holds the connection until the client goes or the server stops.
            std::string rest;
            while (open) open = read_some(client, rest);
            ::close(client);
            std::lock_guard lock(mutex_);
            requests_.push_back(received);
        }
    }

    std::optional<std::string> extra_fields_;
    std::string after_upgrade_;
    bool hold_open_ = false;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_seen_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace brimlet::test
