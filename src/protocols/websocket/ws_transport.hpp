#pragma once

// The transport under Beast's WebSocket stream (included only by ws_stream_tasks.hpp). The opening handshake is made
// on it before Beast takes the connection, because Beast draws its Sec-WebSocket-Key from a generator that repeats
// its keys. Beast's own handshake is then answered here, in memory, and everything after it passes through. At the
// end, the stream lets the connection go at once and the TCP connection is closed in the background, once the peer
// has ended its side or the time limit has passed.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/coroutine.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include "protocols/websocket/handshake_request.hpp"

namespace brimlet {

template <class Inner>
class WsTransport {
public:
    using executor_type = typename Inner::executor_type;
    using next_layer_type = Inner;

    template <class... Args>
    explicit WsTransport(Args&&... args) : inner_(std::forward<Args>(args)...) {}

    executor_type get_executor() noexcept { return inner_.get_executor(); }
    Inner& next_layer() noexcept { return inner_; }
    const Inner& next_layer() const noexcept { return inner_; }

    // The server has accepted the upgrade: Beast's handshake request, which comes next, is taken here and answered
    // with an acceptance of its key, followed by `received` (what the server sent after its own answer).
    void replay_handshake(std::string received) {
        replaying_ = true;
        request_.clear();
        after_answer_ = std::move(received);
    }

    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const MutableBuffers& into) {
                if (incoming_.empty()) return inner_.async_read_some(into, std::move(handler));
                const std::size_t n = boost::asio::buffer_copy(into, boost::asio::buffer(incoming_));
                incoming_.erase(0, n);
                complete_later(std::move(handler), n);
            },
            token, buffers);
    }

    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const ConstBuffers& from) {
                if (!replaying_) return inner_.async_write_some(from, std::move(handler));
                const std::size_t n = boost::asio::buffer_size(from);
                const std::size_t had = request_.size();
                request_.resize(had + n);
                boost::asio::buffer_copy(boost::asio::buffer(request_.data() + had, n), from);
                if (request_.find("\r\n\r\n") != std::string::npos) answer();
                complete_later(std::move(handler), n);
            },
            token, buffers);
    }

private:
    template <class Handler>
    void complete_later(Handler handler, std::size_t n) {
        auto executor = boost::asio::get_associated_executor(handler, inner_.get_executor());
        boost::asio::post(executor, [handler = std::move(handler), n]() mutable {
            std::move(handler)(boost::system::error_code{}, n);
        });
    }

    // Beast's request is whole: its key is accepted, and what the server sent follows the answer.
    void answer() {
        replaying_ = false;
        static constexpr std::string_view field = "\r\nSec-WebSocket-Key: ";
        std::string key;
        if (const auto at = request_.find(field); at != std::string::npos) {
            const auto start = at + field.size();
            key = request_.substr(start, request_.find("\r\n", start) - start);
        }
        incoming_ = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Accept: " + handshake_accept(key) + "\r\n\r\n" + after_answer_;
        after_answer_.clear();
        request_.clear();
    }

    Inner inner_;
    bool replaying_ = false;
    std::string request_;       // Beast's handshake request as it is written
    std::string after_answer_;  // what the server sent after its answer, until Beast reads it
    std::string incoming_;      // read before anything more of the connection
};

// Closing the connection closes what is under the transport.
template <class Inner>
void teardown(boost::beast::role_type role, WsTransport<Inner>& stream, boost::system::error_code& error) {
    using boost::beast::websocket::teardown;
    teardown(role, stream.next_layer(), error);
}

// How long the end of a connection waits for the peer to end its side before the socket is closed.
inline constexpr auto ws_teardown_time_limit = std::chrono::seconds(5);

namespace ws_closing {

// What is under the transport once the WebSocket stream has let it go: closed in the background.
template <class Inner>
struct Closing {
    Inner stream;
    boost::asio::steady_timer limit;
    std::vector<char> buffer = std::vector<char>(16384);

    explicit Closing(Inner&& inner)
        : stream(std::move(inner)), limit(stream.get_executor(), ws_teardown_time_limit) {}
};

template <class Executor>
boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>& socket_of(
    boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>& socket) {
    return socket;
}
template <class Next>
auto& socket_of(boost::asio::ssl::stream<Next>& stream) {
    return stream.next_layer();
}

template <class Inner>
void close_now(Closing<Inner>& closing) {
    boost::system::error_code ignored;
    auto& socket = socket_of(closing.stream);
    socket.shutdown(boost::asio::socket_base::shutdown_send, ignored);
    socket.close(ignored);
}

// The TCP connection is read to its end before it is closed: closing a socket that still holds unread data resets
// the connection, and a server still sending (a message over the size limit, say) would lose the close frame that
// says why.
template <class Inner>
void drain(std::shared_ptr<Closing<Inner>> closing) {
    auto& socket = socket_of(closing->stream);
    socket.async_read_some(boost::asio::buffer(closing->buffer),
                           [closing](boost::system::error_code error, std::size_t) {
                               if (!error) return drain(closing);
                               closing->limit.cancel();
                               close_now(*closing);
                           });
}

template <class Executor>
void start(std::shared_ptr<Closing<boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>>> closing) {
    boost::system::error_code ignored;
    closing->stream.shutdown(boost::asio::socket_base::shutdown_send, ignored);
    drain(std::move(closing));
}

// TLS says its own goodbye first.
template <class Next>
void start(std::shared_ptr<Closing<boost::asio::ssl::stream<Next>>> closing) {
    closing->stream.async_shutdown([closing](boost::system::error_code) {
        boost::system::error_code ignored;
        socket_of(closing->stream).shutdown(boost::asio::socket_base::shutdown_send, ignored);
        drain(closing);
    });
}

}  // namespace ws_closing

// The WebSocket stream is done with the connection once its close frame is out (or the peer's close was answered):
// the connection ends at once for the stream, whatever the peer does next, while what is under the transport is
// closed in the background within the time limit. A peer that broke the protocol and holds its end open therefore
// cannot keep the session alive.
template <class Inner, class Handler>
void async_teardown(boost::beast::role_type, WsTransport<Inner>& stream, Handler&& handler) {
    namespace asio = boost::asio;
    auto closing = std::make_shared<ws_closing::Closing<Inner>>(std::move(stream.next_layer()));
    closing->limit.async_wait([closing](boost::system::error_code error) {
        if (!error) ws_closing::close_now(*closing);
    });
    ws_closing::start(closing);
    asio::async_compose<Handler, void(boost::system::error_code)>(
        [coro = asio::coroutine()](auto& self, boost::system::error_code = {}) mutable {
            BOOST_ASIO_CORO_REENTER(coro) {
                BOOST_ASIO_CORO_YIELD asio::post(std::move(self));
                self.complete(boost::system::error_code{});
            }
        },
        handler, stream);
}

}  // namespace brimlet
