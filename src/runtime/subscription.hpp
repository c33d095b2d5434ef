#pragma once

// Subscriptions: long-running sources of messages, declared anew after every update and reconciled by identity.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/abort_handle.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"

namespace brimlet::runtime {

// What a started subscription receives: `emit` hands one item to the UI thread (any thread, any number of times);
// the subscription is stopped through `abort`, after which nothing it emitted is applied.
template <class Msg>
struct SubscriptionEnv {
    Runtime* runtime = nullptr;
    AbortHandle abort;
    std::function<void(Msg)> emit;
};

// A subscription descriptor: equal identities mean the same subscription, which keeps running across updates.
template <class Msg>
struct Subscription {
    std::string identity;
    std::function<void(SubscriptionEnv<Msg>)> start;
};

// The running subscriptions by identity. A subscription that ended by itself stays listed (and is not started again)
// until its identity is no longer declared.
struct SubscriptionManager {
    std::map<std::string, AbortHandle> running;
};

// Starts the declared subscriptions that are not running, keeps those whose identity is unchanged and stops those no
// longer declared. A repeated identity in `declared` counts once (the first).
template <class Msg>
void update_subscriptions(SubscriptionManager& manager, Runtime& runtime, std::vector<Subscription<Msg>> declared,
                          const UiSink<Msg>& sink) {
    std::map<std::string, AbortHandle> next;
    for (auto& subscription : declared) {
        if (next.contains(subscription.identity)) continue;
        if (auto found = manager.running.find(subscription.identity); found != manager.running.end()) {
            next.emplace(subscription.identity, std::move(found->second));
            manager.running.erase(found);
            continue;
        }
        AbortHandle handle = new_abort_handle();
        runtime.track(handle);
        auto emit = [handle, sink](Msg message) {
            if (handle.is_aborted()) return;
            sink(Delivery<Msg>{std::move(message), handle});
        };
        next.emplace(subscription.identity, handle);
        if (subscription.start) subscription.start(SubscriptionEnv<Msg>{&runtime, handle, std::move(emit)});
    }
    for (auto& [identity, handle] : manager.running) handle.abort();
    manager.running = std::move(next);
}

inline void stop_all_subscriptions(SubscriptionManager& manager) {
    for (auto& [identity, handle] : manager.running) handle.abort();
    manager.running.clear();
}

}  // namespace brimlet::runtime
