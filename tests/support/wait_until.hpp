#pragma once

// The one way the tests wait without Qt: on a condition, with a bound, never on a fixed time. Tests with an event
// loop use test::wait_for from support/qt_wait.hpp, which runs the loop while it waits.

#include <chrono>
#include <thread>

namespace brimlet::test {

inline constexpr std::chrono::milliseconds default_wait_limit{10000};

// Polls the condition until it holds or the limit passes; says whether it held. Callers assert on the result and
// say what they waited for.
template <class Condition>
[[nodiscard]] bool wait_until(Condition&& condition, std::chrono::milliseconds limit = default_wait_limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return static_cast<bool>(condition());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace brimlet::test
