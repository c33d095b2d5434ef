#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brimlet::test {

// One request as it arrived on the wire.
struct CapturedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// A plain HTTP/1.1 server on 127.0.0.1 that accepts any method, records each request exactly as sent
// and answers 200 "ok". Requests with Content-Length bodies only; the connection closes after each answer.
class CaptureServer {
public:
    CaptureServer();
    ~CaptureServer();
    CaptureServer(const CaptureServer&) = delete;
    CaptureServer& operator=(const CaptureServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    std::vector<CapturedRequest> requests() const;

private:
    void serve();

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<CapturedRequest> requests_;
    std::thread thread_;
};

}  // namespace brimlet::test
