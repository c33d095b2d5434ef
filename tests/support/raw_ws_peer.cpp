/*
 * Accepts loopback connections on one thread and gives each client a thread of its own, which
 * reads the upgrade request, replies as the options say and then parses incoming frames into the
 * log. The threads share the log, guarded by the mutex, and a stop flag that their polls look at
 * every 50 ms. A connection is known by its index in the log, since growth of the vector can move
 * the entries. Readers get copies, so a test can inspect the log while clients are still being
 * served.
 */
#include "support/raw_ws_peer.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "support/process.hpp"

namespace brimlet::test {

namespace {

// The handshake proof of RFC 6455: the client's key with the fixed GUID appended, hashed with
// SHA-1 and Base64-encoded. The 20 digest bytes become 28 characters plus a terminating zero, well
// within the 64-byte buffer.
std::string accept_key_of(const std::string& request) {
    const std::string joined = RawWsPeer::field(request, "Sec-WebSocket-Key") + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
    unsigned char encoded[64] = {};
    const int length = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length));
}

// One send may take only part of the bytes, so the rest is retried until none is left.
// MSG_NOSIGNAL turns a client that has gone into an error return; a SIGPIPE would end the whole
// test process.
void send_all(int client, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

// The code is the first two payload bytes, high byte first: 0x03 0xE8 gives 3 * 256 + 232 = 1000.
// The casts to unsigned keep a byte of 0x80 or more from being sign-extended into the result.
std::optional<std::uint16_t> RawWsFrame::close_code() const {
    if (opcode != 0x8 || payload.size() < 2) return std::nullopt;
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(payload[0]) << 8) | static_cast<std::uint8_t>(payload[1]));
}

// Listening starts before the thread does, so port_ is final and url() usable as soon as the
// constructor returns.
RawWsPeer::RawWsPeer(RawWsPeerOptions options) : options_(std::move(options)) {
    fd_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { serve(); });
}

RawWsPeer::~RawWsPeer() {
    stopping_ = true;
    // The accepting thread goes first: it alone adds to clients_, so the loop below then walks a
    // vector that no longer changes.
    thread_.join();
    for (std::thread& client : clients_) client.join();
    ::close(fd_);
}

std::string RawWsPeer::url(std::string_view path) const {
    return "ws://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<RawWsConnectionLog> RawWsPeer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

std::vector<RawWsFrame> RawWsPeer::frames() const {
    std::vector<RawWsFrame> all;
    for (const RawWsConnectionLog& connection : connections()) {
        all.insert(all.end(), connection.frames.begin(), connection.frames.end());
    }
    return all;
}

// A request is logged only after its blank line arrived, so an empty one marks a connection still
// sending it or ended before that.
std::size_t RawWsPeer::requests_seen() const {
    const auto all = connections();
    return static_cast<std::size_t>(std::ranges::count_if(all, [](const auto& c) { return !c.request.empty(); }));
}

std::size_t RawWsPeer::ended() const {
    const auto all = connections();
    return static_cast<std::size_t>(std::ranges::count_if(all, [](const auto& c) { return c.ended.has_value(); }));
}

std::string RawWsPeer::field(const std::string& request, const std::string& name) {
    // The leading line break ties the name to the start of a line, so the tail of a longer field
    // name does not match. The 4 added below covers that break and the colon with its space.
    const auto at = request.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    const auto start = at + name.size() + 4;
    return request.substr(start, request.find("\r\n", start) - start);
}

std::string RawWsPeer::frame(std::uint8_t first_byte, std::string_view payload) {
    return frame_claiming(first_byte, payload.size(), payload);
}

std::string RawWsPeer::frame_claiming(std::uint8_t first_byte, std::uint64_t claimed, std::string_view payload) {
    std::string bytes(1, static_cast<char>(first_byte));
    // The shortest length form that fits: up to 125 in the second byte itself, up to 65535 as 126
    // and two bytes, beyond that as 127 and eight bytes, high byte first. A claim of 300 is
    // written as 126, 0x01, 0x2C.
    if (claimed < 126) {
        bytes += static_cast<char>(claimed);
    } else if (claimed <= 0xFFFF) {
        bytes += static_cast<char>(126);
        bytes += static_cast<char>(claimed >> 8);
        bytes += static_cast<char>(claimed & 0xFF);
    } else {
        bytes += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((claimed >> shift) & 0xFF);
    }
    return bytes + std::string(payload);
}

// Waits for readable data up to 50 ms at a time; false once the client closed or the peer stops.
bool RawWsPeer::read_some(int client, std::string& received) {
    while (!stopping_) {
        pollfd readable{client, POLLIN, 0};
        // A timeout and an interrupted poll both return to the check of the stop flag.
        if (::poll(&readable, 1, 50) <= 0) continue;
        char buffer[16384];
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) return false;
        received.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return false;
}

// Takes the whole frames off the front of `pending` into the connection's log.
void RawWsPeer::read_frames(std::string& pending, std::size_t index) {
    for (;;) {
        const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(pending[at]); };
        // Each early return leaves `pending` untouched, so a frame split over several reads is
        // parsed again from its first byte once more data is there.
        if (pending.size() < 2) return;
        RawWsFrame frame;
        frame.fin = (byte(0) & 0x80) != 0;
        frame.opcode = byte(0) & 0x0F;
        frame.masked = (byte(1) & 0x80) != 0;
        std::uint64_t length = byte(1) & 0x7F;
        std::size_t at = 2;
        // A masked frame of 300 bytes has 2 extra length bytes and 4 mask bytes, so its payload
        // starts at 8 and 308 bytes are erased in the end.
        const std::size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
        if (pending.size() < at + extra) return;
        if (extra != 0) {
            length = 0;
            for (std::size_t i = 0; i < extra; ++i) length = (length << 8) | byte(at + i);
            at += extra;
        }
        if (frame.masked) {
            if (pending.size() < at + 4) return;
            for (std::size_t i = 0; i < 4; ++i) frame.mask[i] = byte(at + i);
            at += 4;
        }
        if (pending.size() - at < length) return;
        frame.payload = pending.substr(at, static_cast<std::size_t>(length));
        if (frame.masked) {
            for (std::size_t i = 0; i < frame.payload.size(); ++i) frame.payload[i] ^= static_cast<char>(frame.mask[i % 4]);
        }
        pending.erase(0, at + static_cast<std::size_t>(length));
        std::lock_guard lock(mutex_);
        connections_[index].frames.push_back(std::move(frame));
    }
}

void RawWsPeer::serve_client(int client, std::size_t index) {
    std::string received;
    bool open = true;
    while (open && received.find("\r\n\r\n") == std::string::npos) open = read_some(client, received);
    if (open) {
        const std::size_t end = received.find("\r\n\r\n") + 4;
        std::string request = received.substr(0, end);
        // Bytes that came in the same read after the request stay in `received` and are parsed as
        // frames.
        received.erase(0, end);
        {
            std::lock_guard lock(mutex_);
            connections_[index].request = request;
        }
        if (options_.silent) {
            // Holds the connection until the client goes.
        } else if (options_.answer) {
            send_all(client, *options_.answer);
            open = false;
        } else {
            send_all(client, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                             "Sec-WebSocket-Accept: " + accept_key_of(request) + "\r\n" + options_.extra_fields +
                                 "\r\n" + options_.after_upgrade);
            open = !options_.drop_after_upgrade;
        }
    }
    // Whatever the client sends, the TCP connection stays open until it closes it (or the peer stops).
    while (open) {
        read_frames(received, index);
        open = read_some(client, received);
    }
    // Picks up whole frames still buffered when the loop was skipped, as after a refusal or an
    // immediate drop.
    read_frames(received, index);
    ::close(client);
    std::lock_guard lock(mutex_);
    connections_[index].ended = std::chrono::steady_clock::now();
}

void RawWsPeer::serve() {
    while (!stopping_) {
        pollfd listening{fd_, POLLIN, 0};
        if (::poll(&listening, 1, 50) <= 0) continue;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::size_t index = 0;
        {
            // The entry exists before the client's thread starts, since that thread writes to it
            // by index.
            std::lock_guard lock(mutex_);
            index = connections_.size();
            connections_.push_back(RawWsConnectionLog{std::chrono::steady_clock::now(), std::nullopt, {}, {}});
        }
        clients_.emplace_back([this, client, index] { serve_client(client, index); });
    }
}

}  // namespace brimlet::test
