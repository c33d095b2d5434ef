#pragma once

// The transport under Beast's WebSocket stream (included only by ws_stream_tasks.hpp). The opening handshake is made
// on it before Beast takes the connection, because Beast draws its Sec-WebSocket-Key from a generator that repeats
// its keys. Beast's own handshake is then answered here, in memory, and everything after it passes through. At the
// end, the TCP connection is closed only once the peer has ended its side.

#include <cstddef>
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

template <class Inner, class Handler>
void async_teardown(boost::beast::role_type role, WsTransport<Inner>& stream, Handler&& handler) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

// A plain TCP connection is read to its end before it is closed. Beast's own teardown stops reading after the first
// chunk and closes a socket that still holds unread data, which resets the connection: a server still sending (a
// message over the size limit) then loses the close frame that says why. The wait is bounded by the stream's
// closing-handshake time limit, which closes the socket.
template <class Executor, class Handler>
void async_teardown(boost::beast::role_type,
                    WsTransport<boost::asio::basic_stream_socket<boost::asio::ip::tcp, Executor>>& stream,
                    Handler&& handler) {
    namespace asio = boost::asio;
    auto& socket = stream.next_layer();
    asio::async_compose<Handler, void(boost::system::error_code)>(
        [&socket, buffer = std::vector<char>(16384), coro = asio::coroutine()](
            auto& self, boost::system::error_code error = {}, std::size_t = 0) mutable {
            BOOST_ASIO_CORO_REENTER(coro) {
                do {
                    BOOST_ASIO_CORO_YIELD socket.async_read_some(asio::buffer(buffer), std::move(self));
                } while (!error);
                boost::system::error_code ignored;
                socket.shutdown(asio::socket_base::shutdown_send, ignored);
                socket.close(ignored);
                self.complete(error == asio::error::eof ? boost::system::error_code{} : error);
            }
        },
        handler, socket);
}

}  // namespace brimlet
