/*
 * Runs an HTTP or HTTPS server on a background thread for tests. The constructor picks the server
 * type, start() binds and then serves, and stop() ends the serving and joins the thread. The port
 * is 0 until start() has bound, so url() is useful only after that.
 */
#include "support/http_server.hpp"
#include "support/wait_until.hpp"

#include <chrono>
#include <stdexcept>

namespace brimlet::test {

LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<httplib::Server>()) {
    // Headers and body go out in separate writes: without this, Nagle and delayed ACKs add 40 ms a request.
    server_->set_tcp_nodelay(true);
}

LoopbackHttpServer::LoopbackHttpServer(const TlsServerFiles& tls) : tls_(true) {
    auto server = tls.client_ca_cert
                      ? std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str(),
                                                             tls.client_ca_cert->c_str())
                      : std::make_unique<httplib::SSLServer>(tls.cert.c_str(), tls.key.c_str());
    // Files that cannot be loaded show up here, in the constructor, and not later as failed
    // handshakes.
    if (!server->is_valid()) throw std::runtime_error("TLS server files are not usable");
    server->set_tcp_nodelay(true);
    server_ = std::move(server);
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

void LoopbackHttpServer::start() {
    // Bound on the calling thread, so the port is known before the serving thread exists.
    int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("cannot bind a loopback port");
    port_ = static_cast<std::uint16_t>(port);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Returning only once the server runs lets a test send its first request at once.
    if (!wait_until([this] { return server_->is_running(); }, std::chrono::seconds(5))) {
        throw std::runtime_error("server did not start");
    }
}

void LoopbackHttpServer::stop() {
    // False before start() and after an earlier stop(), which makes repeated calls and the
    // destructor's call harmless.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace brimlet::test
