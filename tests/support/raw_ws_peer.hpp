#pragma once

// A WebSocket server side on 127.0.0.1 written frame by frame, for what a real peer never does: send frames that
// break the protocol, keep the TCP connection open after the client's close, or drop it right after the upgrade.
// It logs every connection as it sees it on the wire: when it was accepted and ended, the upgrade request, and each
// frame the client sent with its masking key.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brimlet::test {

struct RawWsPeerOptions {
    // Takes the upgrade request and never answers; the connection stays open until the client closes it.
    bool silent = false;
    // Fields added to the 101 answer ("Name: value\r\n"...).
    std::string extra_fields{};
    // Frames the peer sends right after its 101 answer, byte for byte.
    std::string after_upgrade{};
    // Closes the TCP connection right after `after_upgrade` (no close frame); otherwise it stays open until the
    // client closes it, whatever the client sends.
    bool drop_after_upgrade = false;
    // Sent instead of the 101 answer (a refusal, say); the connection then closes.
    std::optional<std::string> answer{};
};

// One frame from the client as it crossed the wire; `payload` unmasked.
struct RawWsFrame {
    bool fin = false;
    std::uint8_t opcode = 0;
    bool masked = false;
    std::array<std::uint8_t, 4> mask{};
    std::string payload;

    // The close code of a close frame, if it carries one.
    std::optional<std::uint16_t> close_code() const;
};

struct RawWsConnectionLog {
    std::chrono::steady_clock::time_point accepted;
    std::optional<std::chrono::steady_clock::time_point> ended;  // when the peer or the client closed the TCP
    std::string request;                                         // the upgrade request, when it came whole
    std::vector<RawWsFrame> frames;
};

class RawWsPeer {
public:
    explicit RawWsPeer(RawWsPeerOptions options = {});
    ~RawWsPeer();
    RawWsPeer(const RawWsPeer&) = delete;
    RawWsPeer& operator=(const RawWsPeer&) = delete;

    std::string url(std::string_view path = "/") const;
    // Every connection so far, in order of arrival.
    std::vector<RawWsConnectionLog> connections() const;
    // Every frame the clients sent, in order of connection and arrival.
    std::vector<RawWsFrame> frames() const;
    // Connections whose upgrade request came whole, and connections that have ended.
    std::size_t requests_seen() const;
    std::size_t ended() const;

    // The value of a field of an upgrade request, or empty.
    static std::string field(const std::string& request, const std::string& name);

    // A frame as a server sends it (unmasked), with a payload length of any size.
    static std::string frame(std::uint8_t first_byte, std::string_view payload);
    // A frame whose header claims `claimed` payload bytes and carries `payload` (which may be shorter).
    static std::string frame_claiming(std::uint8_t first_byte, std::uint64_t claimed, std::string_view payload);

private:
    void serve();
    void serve_client(int client, std::size_t index);
    bool read_some(int client, std::string& received);
    void read_frames(std::string& pending, std::size_t index);

    RawWsPeerOptions options_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<RawWsConnectionLog> connections_;
    std::vector<std::thread> clients_;  // touched by the accepting thread only, joined after it
    std::thread thread_;
};

}  // namespace brimlet::test
