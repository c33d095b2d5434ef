#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <boost/asio/ip/tcp.hpp>

namespace brimlet {

// What ends the loopback listener: a callback that carries a code or an error, with the right state or not.
namespace callback_outcome {
struct Code {
    std::string code;
    bool operator==(const Code&) const = default;
};
struct Denied {
    std::string error;
    std::string description;
    bool operator==(const Denied&) const = default;
};
// Its state was missing or not the one sent: the callback was refused.
struct StateMismatch {
    bool operator==(const StateMismatch&) const = default;
};
}  // namespace callback_outcome
using CallbackOutcome =
    std::variant<callback_outcome::Code, callback_outcome::Denied, callback_outcome::StateMismatch>;

struct CallbackListenerOptions {
    std::chrono::milliseconds read_timeout{10'000};  // for the request line, per connection
    std::size_t max_request_line = 8192;             // longer lines get 414
};

// The query parameters of a request target: the part after its first "?" up to the next "?", split at "&"; names
// as written, values percent-decoded ("+" stays "+"; a value that is not UTF-8 after decoding becomes empty). A
// later pair with the same name wins.
std::map<std::string, std::string> callback_parameters(std::string_view target);

// The listener's replies, byte for byte.
std::string callback_not_found_reply();
std::string callback_too_long_reply();
std::string callback_page_reply(int status, std::string_view reason, std::string_view title, std::string_view heading,
                                std::string_view message);
// The page a browser gets for a callback that ended the flow with a code.
std::string callback_completion_reply();

namespace detail {
struct ListenerState;
}

// A running listener; stop it on the strand that runs it.
struct CallbackListener {
    std::shared_ptr<detail::ListenerState> state;
};

// Serves connections concurrently on the acceptor's executor (give it a strand): each connection has
// `read_timeout` to send its request line; targets not starting with "/callback" get 404, and a callback with
// neither `code` nor `error` gets 400, while the listener goes on; a callback with `code` or `error` is answered
// with a page and ends the listener: refused (400) when its state differs from `expected_state`. `done` runs once,
// on the strand, with that outcome, or with nothing when accepting failed or the listener was stopped.
CallbackListener spawn_callback_listener(boost::asio::ip::tcp::acceptor acceptor, std::string expected_state,
                                         CallbackListenerOptions options,
                                         std::function<void(std::optional<CallbackOutcome>)> done);

// Closes the listening socket and every connection still open; `done` then runs with nothing unless it ran already.
void stop_callback_listener(const CallbackListener& listener);

}  // namespace brimlet
