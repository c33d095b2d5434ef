/*
 * Starts the Node WebSocket server as a child process, turning each option that is set into a
 * command-line flag, and learns the port from the line the server prints once it listens. What the
 * tests ask later is read back from the child's captured output, while url() relies on the port
 * and TLS choice the constructor stored.
 */
#include "support/ws_peer.hpp"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace brimlet::test {

namespace {

std::filesystem::path peers_folder() { return std::filesystem::path(BRIMLET_TEST_SOURCE_DIR) / "peers"; }

}  // namespace

WsPeer::WsPeer(WsPeerOptions options) {
    if (!std::filesystem::exists(peers_folder() / "node_modules" / "ws")) {
        throw std::runtime_error("the npm peers are not installed: run `npm ci` in tests/peers (scripts/test.sh does)");
    }
    std::vector<std::string> argv{"node", (peers_folder() / "ws_server.js").string()};
    if (options.tls_cert && options.tls_key) {
        argv.insert(argv.end(), {"--tls", options.tls_cert->string(), options.tls_key->string()});
        tls_ = true;
    }
    if (options.require_header) argv.insert(argv.end(), {"--require-header", *options.require_header});
    if (options.pick) argv.insert(argv.end(), {"--pick", *options.pick});
    if (options.client_ca) argv.insert(argv.end(), {"--client-ca", options.client_ca->string()});
    if (options.greet_and_drop) argv.insert(argv.end(), {"--greet-and-drop", *options.greet_and_drop});
    process_ = spawn_process(argv, SpawnOptions{.working_directory = peers_folder()});
    auto line = process_.wait_for_line("LISTENING ", std::chrono::seconds(20));
    if (!line) throw std::runtime_error("the ws peer did not start:\n" + process_.output());
    // The number begins 10 characters after the match, the length of "LISTENING ", and stoi stops
    // at the first non-digit, so "LISTENING 40123" gives 40123.
    port_ = static_cast<std::uint16_t>(std::stoi(line->substr(line->find("LISTENING ") + 10)));
}

std::string WsPeer::url(std::string_view path) const {
    return std::string(tls_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> WsPeer::values_after(std::string_view prefix) const {
    std::vector<std::string> values;
    std::istringstream lines(process_.output());
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix)) values.push_back(line.substr(prefix.size()));
    }
    return values;
}

std::optional<std::string> WsPeer::wait_for_line(std::string_view text, std::chrono::milliseconds limit) {
    return process_.wait_for_line(text, limit);
}

}  // namespace brimlet::test
