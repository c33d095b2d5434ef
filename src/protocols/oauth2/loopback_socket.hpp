#pragma once

#include <cstdint>

#include "util/result.hpp"

namespace brimlet {

// A TCP socket bound to 127.0.0.1 at a port the system picked and already listening, not yet served: connections
// wait in its backlog until a listener takes it. Closed when the value goes, unless it was released.
struct LoopbackSocket {
    int fd = -1;
    std::uint16_t port = 0;

    LoopbackSocket() = default;
    LoopbackSocket(LoopbackSocket&& other) noexcept;
    LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    ~LoopbackSocket();

    // Hands the descriptor over; the value then owns nothing.
    int release();
};

// Fails with "Failed to bind local server: {}" or "Failed to get local server address: {}" and the system's text.
Result<LoopbackSocket> bind_loopback_socket();

}  // namespace brimlet
