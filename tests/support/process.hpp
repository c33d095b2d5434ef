#pragma once

// Programs the tests start (servers, proxies, tools, the application itself): spawned with an argv, never a shell,
// waited for with a time limit, stopped by their PID.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimlet::test {

struct SpawnOptions {
    // Set (or, without a value, removed) on top of this process's environment.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment{};
    std::filesystem::path working_directory{};  // empty: this process's
    // Standard output and standard error together into output(); else they go where this process's go.
    bool capture_output = true;
};

// A started program (argv[0] looked up on PATH; standard input is /dev/null). Stopped by its PID when the value
// goes: SIGTERM, then SIGKILL after a second.
class Process {
public:
    Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();

    bool started() const;
    pid_t pid() const;
    // What it printed so far; the reason when it could not start.
    std::string output() const;
    // Waits until it prints a whole line that contains `text` and returns that line; nothing when the time is up or
    // the output ended first.
    std::optional<std::string> wait_for_line(std::string_view text, std::chrono::milliseconds limit);
    // Waits until it has exited (and its captured output has ended): the exit code, -1 when a signal ended it;
    // nothing when the time is up.
    std::optional<int> wait(std::chrono::milliseconds limit);
    bool running();
    void stop();

    struct State;  // shared with the thread that reads the output

private:
    std::unique_ptr<State> state_;
    friend Process spawn_process(const std::vector<std::string>& argv, const SpawnOptions& options);
};

Process spawn_process(const std::vector<std::string>& argv, const SpawnOptions& options = {});

struct ProcessResult {
    int exit_code = -1;  // -1: did not exit by itself (killed at the time limit, or could not start)
    std::string output;  // standard output and standard error together
};

// Runs the program to its end, waiting at most `limit`; kills it by PID past that.
ProcessResult run_process(const std::vector<std::string>& argv,
                          std::chrono::milliseconds limit = std::chrono::seconds(30), const SpawnOptions& options = {});

// True when the program is found on PATH.
bool program_available(const std::string& name);

// A TCP port on 127.0.0.1 that was free a moment ago (bound to port 0, then released).
std::uint16_t unused_loopback_port();

// A TCP port on 127.0.0.1 that refuses connections for as long as this lives: bound but never listening, so that
// no server of a test running beside it can take the port meanwhile.
class RefusingLoopbackPort {
public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// A socket listening on 127.0.0.1 at a port the system picks, which `port` receives; throws when it cannot listen.
int listen_on_loopback(std::uint16_t& port);

// A socket connected to 127.0.0.1:port, or -1 when nothing accepts there.
int connect_to_loopback(std::uint16_t port);

// Whether something accepts a connection at 127.0.0.1:port now.
bool loopback_port_accepts(std::uint16_t port);

// Tries to connect to 127.0.0.1:port until it succeeds or the time is up.
bool wait_for_loopback_port(std::uint16_t port, std::chrono::milliseconds limit);

}  // namespace brimlet::test
