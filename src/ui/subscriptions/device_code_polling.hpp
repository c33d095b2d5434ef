#pragma once

#include <cstdint>
#include <string>

#include "http_client/client.hpp"
#include "runtime/subscription.hpp"
#include "ui/message_fwd.hpp"

namespace brimlet {

// The tab whose device code is polled automatically, with copies of what the poll needs.
struct DevicePollingTarget {
    std::uint64_t tab_id = 0;
    std::string device_code;
    std::string client_id;
    std::string client_secret;
    std::string token_url;
    std::uint64_t interval_secs = 5;
    bool operator==(const DevicePollingTarget&) const = default;
};

// The seconds between two automatic polls: at least 5, at most a day, whatever the endpoint asked for.
std::uint64_t polling_interval_secs(std::uint64_t requested);

// The automatic device-code poll of one tab: waits the interval, polls, yields OAuth2DeviceTokenPolled, again and
// again until it is dropped. Its identity is formed from the tab's id, the device code and the interval.
runtime::Subscription<Message> device_code_polling_recipe(const DevicePollingTarget& target, HttpClient client);

}  // namespace brimlet
