/*
 * Builds the subscription that keeps asking a token endpoint about one device code. The recipe's
 * factory packs target, client and abort handle into one shared immutable block, and the coroutine
 * loops over it: sleep, post the blocking request, wait on a channel, emit. The next sleep starts
 * only after an answer, so the polls of one stream do not overlap.
 */
#include "ui/subscriptions/device_code_polling.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include <fmt/format.h>

#include "protocols/oauth2/device_requests.hpp"
#include "runtime/async.hpp"
#include "runtime/channel.hpp"
#include "runtime/stream.hpp"
#include "ui/message.hpp"

namespace brimlet {

namespace {

struct PollingInputs {
    DevicePollingTarget target;
    HttpClient client;
    runtime::AbortHandle abort;
};

// Polls on the blocking pool; the answer comes back through a channel, whose wait ends when the stream is stopped.
runtime::Awaitable<void> poll_forever(runtime::Runtime& runtime, std::shared_ptr<const PollingInputs> inputs,
                                      std::function<void(Message)> emit) {
    const auto interval = std::chrono::seconds(polling_interval_secs(inputs->target.interval_secs));
    for (;;) {
        // Sleeping first puts the first request one full interval after the start; a false result
        // ends the stream.
        if (!co_await runtime::async_sleep(interval)) co_return;
        auto channel = runtime::make_channel<Result<DeviceTokenResponse>>();
        // The job holds its own reference to the inputs, so they stay alive if the coroutine is
        // dropped while the request runs.
        runtime.post_blocking([sender = std::move(channel.first), inputs] {
            const DevicePollingTarget& target = inputs->target;
            sender.send(poll_device_token(inputs->client, target.token_url, target.device_code, target.client_id,
                                          target.client_secret, inputs->abort));
        });
        auto result = co_await channel.second.recv();
        // The second test keeps an answer that arrived after an abort from being emitted.
        if (!result || inputs->abort.is_aborted()) co_return;
        emit(message::OAuth2{inputs->target.tab_id, oauth2_message::OAuth2DeviceTokenPolled{std::move(*result)}});
    }
}

}  // namespace

std::uint64_t polling_interval_secs(std::uint64_t requested) {
    // For example 0 becomes 5, 30 stays 30 and 100000 becomes 86400.
    return std::clamp<std::uint64_t>(requested, 5, 24 * 60 * 60);
}

runtime::Subscription<Message> device_code_polling_recipe(const DevicePollingTarget& target, HttpClient client) {
    std::string identity =
        fmt::format("device_code_polling:{}:{}:{}", target.tab_id, target.device_code, target.interval_secs);
    return runtime::stream_subscription<Message>(
        std::move(identity),
        [target, client](runtime::Runtime& runtime, runtime::AbortHandle abort, runtime::Emit<Message> emit) {
            auto inputs = std::make_shared<const PollingInputs>(PollingInputs{target, client, std::move(abort)});
            return poll_forever(runtime, std::move(inputs), std::move(emit));
        });
}

}  // namespace brimlet
