#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace brimlet {

struct CancelState;

// A flag that abandons a running request: every wait of the engine (back-off sleep, connecting,
// transferring) ends soon after cancel(). Copies share the flag; a default token is never cancelled.
// Thread-safe; the runtime's abort handle can hold one and call cancel().
struct CancelToken {
    std::shared_ptr<CancelState> state;

    static CancelToken create();

    void cancel() const;
    bool cancelled() const;

    // Sleeps for the duration unless cancelled first; true when the full time passed.
    bool sleep_for(std::chrono::milliseconds duration) const;

    // While the returned registration lives, cancel() also calls `wake` (it must be thread-safe and quick).
    struct WakeRegistration {
        std::shared_ptr<CancelState> state;
        WakeRegistration() = default;
        WakeRegistration(const WakeRegistration&) = delete;
        WakeRegistration& operator=(const WakeRegistration&) = delete;
        WakeRegistration(WakeRegistration&&) = default;
        WakeRegistration& operator=(WakeRegistration&&) = default;
        ~WakeRegistration();
    };
    [[nodiscard]] WakeRegistration on_cancel(std::function<void()> wake) const;
};

}  // namespace brimlet
