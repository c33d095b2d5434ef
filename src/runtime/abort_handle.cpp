#include "runtime/abort_handle.hpp"

#include <algorithm>

namespace brimlet::runtime {

AbortRegistration& AbortRegistration::operator=(AbortRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.state_.reset();
    }
    return *this;
}

void AbortRegistration::reset() {
    if (auto state = state_.lock()) {
        std::lock_guard lock(state->mutex);
        std::erase_if(state->callbacks, [this](const auto& entry) { return entry.first == id_; });
    }
    state_.reset();
}

void AbortHandle::abort() const {
    if (!state) return;
    std::lock_guard lock(state->mutex);
    if (state->aborted.exchange(true, std::memory_order_acq_rel)) return;
    auto callbacks = std::move(state->callbacks);
    state->callbacks.clear();
    for (auto& [id, callback] : callbacks) callback();
    state->wake.notify_all();
}

AbortRegistration AbortHandle::on_abort(std::function<void()> on_abort) const {
    if (!state) return {};
    std::unique_lock lock(state->mutex);
    if (state->aborted.load(std::memory_order_acquire)) {
        lock.unlock();
        on_abort();
        return {};
    }
    auto id = ++state->next_id;
    state->callbacks.emplace_back(id, std::move(on_abort));
    return AbortRegistration(state, id);
}

bool AbortHandle::sleep_for(std::chrono::nanoseconds duration) const {
    if (!state) {
        std::this_thread::sleep_for(duration);
        return true;
    }
    std::unique_lock lock(state->mutex);
    return !state->wake.wait_for(lock, duration, [this] { return state->aborted.load(std::memory_order_acquire); });
}

AbortHandle new_abort_handle() { return AbortHandle{std::make_shared<detail::AbortState>()}; }

}  // namespace brimlet::runtime
