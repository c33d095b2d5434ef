#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brimlet::test {

// A program running beside a test (a proxy, a server), its output going to a file. Stopped by its PID
// (SIGTERM, then SIGKILL after a second) when the value goes.
struct BackgroundProcess {
    pid_t pid = -1;
    std::filesystem::path output_file;

    BackgroundProcess() = default;
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;
    BackgroundProcess(BackgroundProcess&& other) noexcept;
    BackgroundProcess& operator=(BackgroundProcess&& other) noexcept;
    ~BackgroundProcess();

    void stop();
    bool running() const;
    std::string output() const;
};

// Starts argv[0] (looked up on PATH, no shell) with stdout and stderr appended to `output_file`.
BackgroundProcess start_background_process(const std::vector<std::string>& argv,
                                           const std::filesystem::path& output_file);

// A TCP port on 127.0.0.1 that was free a moment ago (bound to port 0, then released).
std::uint16_t unused_loopback_port();

// Tries to connect to 127.0.0.1:port until it succeeds or the time is up.
bool wait_for_loopback_port(std::uint16_t port, std::chrono::milliseconds limit);

}  // namespace brimlet::test
