#pragma once

// A loopback server's answer held back until the test lets it go, instead of a handler that sleeps for a while.
// Declared after the server, so that going out of scope lets every held handler go before the server stops.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "support/wait_until.hpp"

namespace brimlet::test {

class HeldAnswer {
public:
    HeldAnswer() = default;
    HeldAnswer(const HeldAnswer&) = delete;
    HeldAnswer& operator=(const HeldAnswer&) = delete;
    ~HeldAnswer() { release(); }

    void release() const { *released_ = true; }

    // For a handler: counts itself as holding, then waits until the release (at most `limit`, so that a forgotten
    // release cannot hang a server).
    std::function<void()> hold(std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        return [released = released_, reached = reached_, limit] {
            ++*reached;
            (void)wait_until([&] { return released->load(); }, limit);
        };
    }
    // How many handlers have begun to hold their answer.
    int holding() const { return reached_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> reached_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace brimlet::test
