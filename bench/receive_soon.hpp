#pragma once

// The bare receivers' wait for the next event. In a flood the next item comes sooner than a sleeping thread wakes
// up, so they look a few times first and sleep in the channel's blocking receive only after 50 microseconds.

#include <chrono>
#include <optional>

#include "runtime/channel.hpp"

namespace brimlet::bench {

template <class T>
std::optional<T> receive_soon(runtime::Receiver<T>& receiver) {
    const auto spin_until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    for (int round = 0; !receiver.is_ready(); ++round) {
        if (round % 64 == 63 && std::chrono::steady_clock::now() >= spin_until) break;
    }
    return receiver.recv_blocking();
}

}  // namespace brimlet::bench
