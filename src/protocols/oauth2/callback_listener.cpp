/*
 * Serves the loopback callback over HTTP with one coroutine that accepts and one per connection,
 * all sharing a ListenerState. A connection's request line is read, split and matched against the
 * callback path; its parameters decide whether the listener goes on or an outcome is settled.
 * Settling goes through finish, which closes the acceptor and reports once, whether a callback, a
 * failed accept or a stop led there. The shared state has no lock, so the coroutines and
 * stop_callback_listener must run on the same strand.
 */
#include "protocols/oauth2/callback_listener.hpp"

// Asio frees its coroutine frames with the deallocation that matches its aligned allocation; GCC 12 cannot follow
// that through the frame recycling and warns on every coroutine spawned here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <set>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <fmt/format.h>

#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace asio = boost::asio;
using asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// The check comes after decoding because plain ASCII escapes can still spell broken bytes:
// "%C3%A9" passes as one character, while "%FF" becomes a byte no UTF-8 text holds and gives an
// empty value.
std::string percent_decode_value(std::string_view text) {
    std::string bytes = percent_decode(text);
    if (!is_valid_utf8(bytes)) return {};
    return bytes;
}

std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The message can hold text from the request, so it is escaped; the mark goes in as it stands
// because callers pass an HTML entity. Doubled braces are literal braces to fmt.
std::string page(std::string_view title, std::string_view mark, std::string_view heading, std::string_view message) {
    return fmt::format(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>{}</title>\n<style>\n"
        "body {{ font-family: -apple-system, sans-serif; display: flex; justify-content: center; align-items: center; "
        "height: 100vh; margin: 0; background: #1a1a2e; color: #e0e0e0; }}\n"
        ".card {{ background: #16213e; padding: 3rem; border-radius: 12px; text-align: center; "
        "box-shadow: 0 8px 32px rgba(0,0,0,0.3); }}\n"
        "h1 {{ color: #7c3aed; margin-bottom: 0.5rem; }}\np {{ color: #a0a0a0; }}\n"
        ".check {{ font-size: 4rem; margin-bottom: 1rem; }}\n</style>\n</head>\n<body>\n<div class=\"card\">\n"
        "<div class=\"check\">{}</div>\n<h1>{}</h1>\n<p>{}</p>\n</div>\n</body>\n</html>\n",
        html_escape(title), mark, html_escape(heading), html_escape(message));
}

std::vector<std::string_view> split_unicode_space(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    std::size_t start = std::string_view::npos;
    while (pos < line.size()) {
        std::size_t length = 1;
        char32_t c = utf8_decode_at(line, pos, length);
        // A length of 0 would leave the position where it is and the loop would not end.
        if (length == 0) length = 1;
        if (is_unicode_space(c)) {
            if (start != std::string_view::npos) pieces.push_back(line.substr(start, pos - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = pos;
        }
        pos += length;
    }
    if (start != std::string_view::npos) pieces.push_back(line.substr(start));
    return pieces;
}

}  // namespace

namespace {
std::string_view callback_query(std::string_view target) {
    auto question = target.find('?');
    if (question == std::string_view::npos) return {};
    std::string_view query = target.substr(question + 1);
    return query.substr(0, query.find('?'));
}

// The error texts are the server's prose, form-encoded as browsers and servers write queries ("+" for a space).
std::string callback_text(std::string_view target, std::string_view name) {
    std::string text;
    for (auto& [key, value] : parse_form_urlencoded(callback_query(target))) {
        if (key == name) text = std::move(value);
    }
    return text;
}
}  // namespace

std::map<std::string, std::string> callback_parameters(std::string_view target) {
    std::map<std::string, std::string> parameters;
    if (target.find('?') == std::string_view::npos) return parameters;
    std::string_view query = callback_query(target);
    std::size_t start = 0;
    // The bound includes the end, so an empty last piece counts as well: "a=1&" gives "a" with
    // "1", then an empty name with an empty value. After the last piece, start lies past the end.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view piece = query.substr(start, end - start);
        auto equals = piece.find('=');
        std::string name(piece.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : percent_decode_value(piece.substr(equals + 1));
        parameters.insert_or_assign(std::move(name), std::move(value));
        start = end + 1;
    }
    return parameters;
}

std::string callback_not_found_reply() { return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"; }

std::string callback_too_long_reply() {
    return "HTTP/1.1 414 URI Too Long\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

std::string callback_page_reply(int status, std::string_view reason, std::string_view title, std::string_view heading,
                                std::string_view message) {
    std::string body = page(title, status == 200 ? "&#10003;" : "&#10007;", heading, message);
    return fmt::format(
        "HTTP/1.1 {} {}\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
        status, reason, body.size(), body);
}

std::string callback_completion_reply() {
    return callback_page_reply(200, "OK", "Tovrelund - Authorization Complete", "Authorization Complete",
                               "You can close this tab and return to Tovrelund.");
}

namespace detail {

// Held by shared pointers in the handle and in the running coroutines, so a connection can still
// finish its reply after the listener has stopped or its handle is gone.
struct ListenerState {
    tcp::acceptor acceptor;
    std::string expected_state;
    CallbackListenerOptions options;
    std::function<void(std::optional<CallbackOutcome>)> done;
    std::set<std::shared_ptr<tcp::socket>> unanswered;  // closed at once when the listener stops
    bool finished = false;

    void finish(std::optional<CallbackOutcome> outcome) {
        if (finished) return;
        // Set before the rest, so later calls return early. Closing the acceptor makes a pending
        // accept fail, and the accept loop then calls finish again. Taking done out also lets go
        // of what the callback holds.
        finished = true;
        error_code ignored;
        acceptor.close(ignored);
        if (auto callback = std::exchange(done, nullptr)) callback(std::move(outcome));
    }
};

}  // namespace detail

namespace {

using State = std::shared_ptr<detail::ListenerState>;
using Socket = std::shared_ptr<tcp::socket>;

// Closing cancels the reads and writes pending on the socket, which is how a timeout or a stop
// wakes a waiting coroutine. Errors are dropped.
void close_socket(tcp::socket& socket) {
    error_code ignored;
    socket.close(ignored);
}

// Closes the socket when the timer runs out (and not when the timer is re-armed or cancelled).
void arm(asio::steady_timer& timer, const Socket& socket, std::chrono::milliseconds duration) {
    timer.expires_after(duration);
    timer.async_wait([socket](error_code error) {
        if (!error) close_socket(*socket);
    });
}

// Writes the reply, then reads and drops what the peer still sends for a moment before closing, so that the close
// does not reset the connection before the browser has read the page.
asio::awaitable<void> reply_and_close(State state, Socket socket, asio::steady_timer& deadline, std::string reply) {
    // From here on a stop no longer closes this socket, so the reply can still go out. The write
    // runs under the deadline the connection already had.
    state->unanswered.erase(socket);
    co_await asio::async_write(*socket, asio::buffer(reply), asio::as_tuple(asio::use_awaitable));
    error_code ignored;
    socket->shutdown(tcp::socket::shutdown_send, ignored);
    arm(deadline, socket, std::chrono::milliseconds(1000));
    char scratch[4096];
    std::size_t drained = 0;
    // The drain ends when a read fails, be it because the peer closed or because the timer closed
    // the socket, or once 1 << 20 = 1048576 bytes are dropped, so steady sending cannot prolong
    // it.
    while (drained < (1u << 20)) {
        auto [error, size] = co_await socket->async_read_some(asio::buffer(scratch), asio::as_tuple(asio::use_awaitable));
        if (error) break;
        drained += size;
    }
    deadline.cancel();
    close_socket(*socket);
}

asio::awaitable<void> serve_connection(State state, Socket socket) {
    asio::steady_timer deadline(socket->get_executor());
    arm(deadline, socket, state->options.read_timeout);
    auto forget = [&] {
        deadline.cancel();
        state->unanswered.erase(socket);
        close_socket(*socket);
    };

    std::string line;
    auto [error, size] = co_await asio::async_read_until(
        *socket, asio::dynamic_buffer(line, state->options.max_request_line), '\n', asio::as_tuple(asio::use_awaitable));
    if (error == asio::error::not_found) {
        co_await reply_and_close(state, socket, deadline, callback_too_long_reply());
        co_return;
    }
    // An end of input before the line break is accepted and what arrived is taken as the line; a
    // timeout or a stop gives another error and drops the connection.
    if (error && error != asio::error::eof) co_return forget();
    // The read can run past the line break into the headers; size counts up to and including the
    // break, so the cut leaves the request line alone.
    if (!error) line.resize(size);
    // Another connection may have ended the flow while this one waited for its line.
    if (state->finished || !is_valid_utf8(line)) co_return forget();

    // "GET /callback?code=a HTTP/1.1" gives three pieces, the second being the target; method and
    // version are not looked at.
    auto pieces = split_unicode_space(line);
    if (pieces.size() < 2) co_return forget();
    std::string_view target = pieces[1];
    if (!target.starts_with("/callback")) {
        co_await reply_and_close(state, socket, deadline, callback_not_found_reply());
        co_return;
    }

    auto parameters = callback_parameters(target);
    auto code = parameters.find("code");
    if (code == parameters.end() && !parameters.contains("error")) {
        co_await reply_and_close(state, socket, deadline,
                                 callback_page_reply(400, "Bad Request", "Tovrelund - No Authorization Code",
                                                     "No Authorization Code",
                                                     "The answer carried no authorization code. Tovrelund is still "
                                                     "waiting for one."));
        co_return;
    }
    // A callback with a code or an error ends the flow: an answer to another authorization (or a forged one) is
    // refused, and the flow ends saying so.
    std::string reply;
    CallbackOutcome outcome = callback_outcome::StateMismatch{};
    auto state_value = parameters.find("state");
    // This comes before the look at the error, so a denial with the wrong state is refused instead
    // of being reported as a denial.
    if (state_value == parameters.end() || state_value->second != state->expected_state) {
        reply = callback_page_reply(400, "Bad Request", "Tovrelund - Authorization Refused", "Authorization Refused",
                                    "This answer does not belong to the authorization that Tovrelund started, so "
                                    "Tovrelund refused it. Start the authorization again from Tovrelund.");
    } else if (parameters.contains("error")) {
        // The texts are read again from the target because the parameters keep "+" as it is:
        // "error_description=Not+allowed" should show as "Not allowed" on the page and in the
        // outcome.
        callback_outcome::Denied denied{callback_text(target, "error"), callback_text(target, "error_description")};
        std::string message = denied.description.empty() ? denied.error
                                                         : fmt::format("{} - {}", denied.error, denied.description);
        reply = callback_page_reply(200, "OK", "Tovrelund - Authorization Failed", "Authorization Failed",
                                    fmt::format("{}. You can close this tab and return to Tovrelund.", message));
        outcome = std::move(denied);
    } else {
        reply = callback_completion_reply();
        outcome = callback_outcome::Code{code->second};
    }
    // Leaving the set first keeps a stop from cutting off the page, and writing before finish gets
    // the page out before the owner hears of the outcome. The last call has an empty reply: it
    // only shuts down sending, drains and closes.
    state->unanswered.erase(socket);
    co_await asio::async_write(*socket, asio::buffer(reply), asio::as_tuple(asio::use_awaitable));
    state->finish(std::move(outcome));
    co_await reply_and_close(state, socket, deadline, {});
}

asio::awaitable<void> accept_connections(State state) {
    for (;;) {
        auto [error, socket] = co_await state->acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
        if (error || state->finished) break;
        auto shared = std::make_shared<tcp::socket>(std::move(socket));
        // Registered before its coroutine starts, so a stop finds the connection even if it has
        // sent nothing yet.
        state->unanswered.insert(shared);
        asio::co_spawn(state->acceptor.get_executor(), serve_connection(state, shared), asio::detached);
    }
    // Reports nothing as the outcome when accepting failed by itself; after a callback or a stop
    // the flow is already finished and this has no effect.
    state->finish(std::nullopt);
}

}  // namespace

CallbackListener spawn_callback_listener(tcp::acceptor acceptor, std::string expected_state,
                                         CallbackListenerOptions options,
                                         std::function<void(std::optional<CallbackOutcome>)> done) {
    // Copied out first, because the acceptor is moved into the state below.
    auto executor = acceptor.get_executor();
    auto state = std::make_shared<detail::ListenerState>(
        detail::ListenerState{std::move(acceptor), std::move(expected_state), options, std::move(done), {}, false});
    asio::co_spawn(executor, accept_connections(state), asio::detached);
    return {state};
}

void stop_callback_listener(const CallbackListener& listener) {
    if (!listener.state) return;
    auto& state = *listener.state;
    // Closing only queues the cancelled operations' handlers, so no coroutine changes the set
    // during this loop. Unless the flow has ended already, done runs inside this call, before it
    // returns. A second stop finds an empty set and changes nothing.
    for (const auto& socket : state.unanswered) close_socket(*socket);
    state.unanswered.clear();
    state.finish(std::nullopt);
}

}  // namespace brimlet
