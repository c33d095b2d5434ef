#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "support/certificates.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {

// tinyproxy on an ephemeral loopback port demanding user/pass, with a config written for this test; stopped by
// its PID when the value goes. Wrong credentials are answered 401, missing ones 407.
struct Tinyproxy {
    TempDir folder;
    Process process;
    std::uint16_t port = 0;

    Tinyproxy() {
        port = unused_loopback_port();
        auto config = folder.path / "tinyproxy.conf";
        write_text_file(config, "Port " + std::to_string(port) +
                                    "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\nBasicAuth user pass\n"
                                    "LogLevel Info\nMaxClients 20\n");
        process = spawn_process({"tinyproxy", "-d", "-c", config.string()});
    }
    bool ready() { return wait_for_loopback_port(port, std::chrono::seconds(10)); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
};

}  // namespace brimlet::test
