#pragma once

// Subscriptions written as coroutines: the stream runs on the io_context workers until it returns or is stopped.

#include <functional>
#include <string>
#include <utility>

#include "runtime/async.hpp"
#include "runtime/subscription.hpp"

namespace brimlet::runtime {

template <class Msg>
using Emit = std::function<void(Msg)>;

// `body` gets the runtime it runs on and the subscription's handle, and yields items through `emit`; stopping the
// subscription cancels the wait it is in. `body` (with its captures) stays alive until the stream has finished.
template <class Msg>
using StreamBody = std::function<Awaitable<void>(Runtime&, AbortHandle, Emit<Msg>)>;

template <class Msg>
Subscription<Msg> stream_subscription(std::string identity, StreamBody<Msg> body) {
    auto shared_body = std::make_shared<StreamBody<Msg>>(std::move(body));
    return {std::move(identity), [shared_body](SubscriptionEnv<Msg> env) {
                if (env.abort.is_aborted()) return;
                detail::spawn_coroutine<void>(*env.runtime, env.abort,
                                              (*shared_body)(*env.runtime, env.abort, env.emit), [shared_body] {});
            }};
}

}  // namespace brimlet::runtime
