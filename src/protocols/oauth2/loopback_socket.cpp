/*
 * Opens a listening socket on the IPv4 loopback address and keeps its descriptor and port in one
 * owner that closes it on destruction. Moving or releasing leaves -1 behind, so two owners do not
 * close the same descriptor.
 */
#include "protocols/oauth2/loopback_socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

namespace brimlet {

LoopbackSocket::LoopbackSocket(LoopbackSocket&& other) noexcept
    : fd(std::exchange(other.fd, -1)), port(std::exchange(other.port, 0)) {}

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten unclosed.
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
        port = std::exchange(other.port, 0);
    }
    return *this;
}

LoopbackSocket::~LoopbackSocket() {
    if (fd >= 0) ::close(fd);
}

// The caller must close the returned descriptor; the port stays readable here.
int LoopbackSocket::release() { return std::exchange(fd, -1); }

Result<LoopbackSocket> bind_loopback_socket() {
    auto failed = [](const char* step) {
        // The text is built before the socket's destructor runs, whose close could change errno.
        return fail(oauth2_error(fmt::format("{}: {}", step, std::strerror(errno))));
    };
    LoopbackSocket socket;
    socket.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket.fd < 0) return failed("Failed to bind local server");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reports.
    address.sin_port = 0;
    if (::bind(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.fd, SOMAXCONN) != 0) {
        return failed("Failed to bind local server");
    }
    socklen_t length = sizeof address;
    if (::getsockname(socket.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return failed("Failed to get local server address");
    }
    socket.port = ntohs(address.sin_port);
    return socket;
}

}  // namespace brimlet
