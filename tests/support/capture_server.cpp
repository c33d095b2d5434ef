/*
 * Serves HTTP on a free loopback port from one background thread and keeps what it receives for
 * the test to inspect. The thread takes one connection at a time: it parses the request, stores it
 * under the mutex and then sends a fixed answer. The constructor listens before it starts the
 * thread, so clients can connect as soon as it returns, and the destructor stops the thread before
 * closing the socket it uses.
 */
#include "support/capture_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace brimlet::test {

namespace {

std::string lower(std::string text) {
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads until the predicate holds on what arrived, or the peer stops sending for two seconds.
template <class Done>
std::string read_until(int fd, std::string data, Done done) {
    char buffer[8192];
    // The predicate is asked first, so data that is already complete causes no further read.
    while (!done(data)) {
        pollfd p{fd, POLLIN, 0};
        // The two seconds apply to each wait, not to the whole request. On a timeout, a close or
        // an error the partial data is returned, so callers must check what they got.
        if (::poll(&p, 1, 2000) <= 0) break;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

CapturedRequest parse_request(int fd) {
    CapturedRequest request;
    std::string data = read_until(fd, {}, [](const std::string& d) { return d.find("\r\n\r\n") != std::string::npos; });
    auto head_end = data.find("\r\n\r\n");
    // Without a complete head the request stays empty; serve still records and answers it.
    if (head_end == std::string::npos) return request;
    std::string head = data.substr(0, head_end);
    std::size_t line_end = head.find("\r\n");
    std::string request_line = head.substr(0, line_end);
    auto first_space = request_line.find(' ');
    auto last_space = request_line.rfind(' ');
    request.method = request_line.substr(0, first_space);
    // The target lies between the first and last space: in "GET /a HTTP/1.1" these are at 3 and 6,
    // so two characters from position 4 give "/a". With fewer than two spaces it stays empty.
    if (first_space != std::string::npos && last_space > first_space) {
        request.target = request_line.substr(first_space + 1, last_space - first_space - 1);
    }
    std::size_t content_length = 0;
    std::size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(pos, end - pos);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            // Only the comparison ignores case; the name is stored as it was sent. The length must
            // be read before the next line moves the value away.
            if (lower(name) == "content-length") content_length = std::stoul(value);
            request.headers.emplace_back(std::move(name), std::move(value));
        }
        pos = end + 2;
    }
    // Reading the head may already have fetched part of the body, which begins after the four
    // bytes of the blank line.
    std::string rest = data.substr(head_end + 4);
    // Without a Content-Length the target is 0, so nothing more is read and the body is empty.
    rest = read_until(fd, rest, [&](const std::string& d) { return d.size() >= content_length; });
    request.body = rest.substr(0, content_length);
    return request;
}

}  // namespace

CaptureServer::CaptureServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel picks the port, so servers in parallel tests do not collide; getsockname reads it
    // back below.
    address.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_fd_, 16) != 0) {
        throw std::runtime_error("capture server: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because serve uses the listening socket at once.
    thread_ = std::thread([this] { serve(); });
}

CaptureServer::~CaptureServer() {
    // The thread looks at this flag between connections, so the join takes up to 50 ms when idle,
    // or until the current request is done. Closing the socket earlier would pull it away from a
    // running poll.
    stopping_ = true;
    thread_.join();
    ::close(listen_fd_);
}

std::string CaptureServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<CapturedRequest> CaptureServer::requests() const {
    // Hands out a copy made under the lock, so the test can read it while the thread goes on
    // adding requests.
    std::lock_guard lock(mutex_);
    return requests_;
}

void CaptureServer::serve() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The short timeout is what lets the loop notice stopping_ when no client connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        CapturedRequest request = parse_request(fd);
        {
            // Stored before the answer goes out: a client that has received its response will find
            // its request in requests().
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
        }
        // The length sent leaves out the string's closing null byte. MSG_NOSIGNAL turns a vanished
        // client into an error return where SIGPIPE would end the test program.
        static constexpr char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(fd, answer, sizeof answer - 1, MSG_NOSIGNAL);
        ::close(fd);
    }
}

}  // namespace brimlet::test
