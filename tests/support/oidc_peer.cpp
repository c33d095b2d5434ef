/*
 * Starts a Node authorization server as a child process and runs a scripted browser against it.
 * The constructor returns only after the server has announced its port, so url() can be used
 * straight away. The browser script runs to its end within the call.
 */
#include "support/oidc_peer.hpp"

#include <filesystem>
#include <stdexcept>

namespace brimlet::test {

namespace {
std::filesystem::path peers_dir() { return std::filesystem::path(BRIMLET_TEST_SOURCE_DIR) / "peers"; }

// Turns a missing npm install into a message that says what to do, before Node is started.
void require_installed() {
    if (!std::filesystem::exists(peers_dir() / "node_modules" / "oidc-provider")) {
        throw std::runtime_error("oidc-provider is not installed: run `npm ci` in tests/peers");
    }
}
}  // namespace

OidcPeer::OidcPeer() {
    require_installed();
    SpawnOptions options;
    options.working_directory = peers_dir();
    process = spawn_process({"node", "oidc/server.mjs"}, options);
    auto line = process.wait_for_line("READY ", std::chrono::seconds(30));
    if (!line) throw std::runtime_error("oidc-provider did not start: " + process.output());
    // For "READY 41234" the digits begin 6 characters after the match, giving port 41234.
    port = static_cast<std::uint16_t>(std::stoi(line->substr(line->find("READY ") + 6)));
}

std::string OidcPeer::url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

std::string play_browser(const std::string& url, const std::vector<std::string>& extra_args) {
    require_installed();
    std::vector<std::string> argv{"node", "oidc/browser.mjs", url};
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    SpawnOptions options;
    options.working_directory = peers_dir();
    // The exit code is dropped, so callers judge the run by its output.
    return run_process(argv, std::chrono::seconds(30), options).output;
}

}  // namespace brimlet::test
