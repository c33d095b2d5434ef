#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace brimlet::test {

// TLS files of a loopback HTTPS server; with `client_ca_cert`, the server demands a client certificate
// signed by that CA.
struct TlsServerFiles {
    std::string cert;
    std::string key;
    std::optional<std::string> client_ca_cert;
};

// A cpp-httplib server on 127.0.0.1 with a port the system chose. Add routes through server(), then
// start(); the destructor stops it and joins its thread.
struct LoopbackHttpServer {
    LoopbackHttpServer();
    explicit LoopbackHttpServer(const TlsServerFiles& tls);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    httplib::Server& server() { return *server_; }
    // Binds and starts serving; throws std::runtime_error when that fails within a few seconds.
    void start();
    void stop();

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:PORT" + path (https for a TLS server).
    std::string url(std::string_view path = "/") const;

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace brimlet::test
