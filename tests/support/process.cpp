/*
 * Starts child programs, collects their output and stops them, and offers small helpers for
 * loopback sockets. spawn_process launches the program with standard output and error on one pipe,
 * and a reader thread drains that pipe into a shared State. The waiting methods sleep on the
 * State's condition variable until a line, the end of the output or a deadline arrives. Stopping
 * ends the program first and the reader second, so that the last output is still collected. The
 * reaping methods belong to the one thread that owns the Process.
 */
#include "support/process.hpp"
#include "support/wait_until.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

namespace brimlet::test {

// Lives on the heap behind a unique_ptr, so its address stays the same when the Process is moved.
// The reader thread holds a reference to it and depends on that.
struct Process::State {
    pid_t pid = -1;
    std::optional<int> exit_code;  // once reaped; touched by the owning thread only
    int output_fd = -1;            // read end of the pipe, owned by the reader
    std::thread reader;
    // Set by stop() to tell the reader to take what is left and finish.
    std::atomic<bool> stopping{false};

    // Guards output and output_ended; changed is notified after either of them changes.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::string output;
    bool output_ended = false;
};

namespace {

using Clock = std::chrono::steady_clock;

// Drains the pipe into the state until the program and its children close it, or until the process is stopped
// (a grandchild may hold the pipe open forever).
void read_output(Process::State& state) {
    char buffer[4096];
    for (;;) {
        // Read before the poll, so that the reader leaves only after a poll begun after the stop
        // finds nothing. Data already in the pipe is still collected.
        const bool last_round = state.stopping.load();
        pollfd fd{state.output_fd, POLLIN, 0};
        // The 50 ms limit bounds how long an idle reader takes to notice a stop; the last round
        // does not wait at all.
        const int ready = ::poll(&fd, 1, last_round ? 0 : 50);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            if (last_round || ready < 0) break;
            continue;
        }
        const ssize_t n = ::read(state.output_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero means that all write ends of the pipe are closed.
        if (n <= 0) break;
        // Taken only for the append, so callers are not blocked while the reader waits for data.
        std::lock_guard lock(state.mutex);
        state.output.append(buffer, static_cast<std::size_t>(n));
        state.changed.notify_all();
    }
    ::close(state.output_fd);
    std::lock_guard lock(state.mutex);
    // Reached on each way out of the loop, so nobody keeps waiting for output that will not come.
    state.output_ended = true;
    state.changed.notify_all();
}

// True once the program has exited and been reaped.
bool reap(Process::State& state, bool block) {
    // A child can be reaped only once, so the first result is kept and later calls answer from it.
    if (state.exit_code) return true;
    if (state.pid <= 0) return false;
    int status = 0;
    const pid_t reaped = ::waitpid(state.pid, &status, block ? 0 : WNOHANG);
    if (reaped == 0) return false;
    // A normal exit with 3 gives 3; death by a signal or a failed waitpid gives -1.
    state.exit_code = reaped == state.pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

// This process's environment with the options' changes.
std::vector<std::string> environment_with(const SpawnOptions& options) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    for (const auto& [name, value] : options.environment) {
        std::erase_if(entries, [&](const std::string& entry) {
            // The '=' must follow the name directly: changing PATH leaves an entry such as PATHS=x
            // alone.
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
        });
        // A name without a value is only removed from the child's environment.
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

// The pointers borrow from texts, which must outlive them unchanged. The closing null ends the
// list, as exec-style calls require.
std::vector<char*> pointers_to(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Process::Process() : state_(std::make_unique<State>()) {}

// Leaves the other Process without a state, which is why the methods test state_ first.
Process::Process(Process&& other) noexcept : state_(std::move(other.state_)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The program held so far is ended before its state is replaced; otherwise its reader
        // would be left using freed memory.
        stop();
        state_ = std::move(other.state_);
    }
    return *this;
}

Process::~Process() { stop(); }

bool Process::started() const { return state_ && state_->pid > 0; }

pid_t Process::pid() const { return state_ ? state_->pid : -1; }

std::string Process::output() const {
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    return state_->output;
}

// Searches from the beginning of the output on each call, so a line printed earlier is found at
// once and a repeated call finds the same line again. Only lines ended by a newline count.
std::optional<std::string> Process::wait_for_line(std::string_view text, std::chrono::milliseconds limit) {
    if (!state_) return std::nullopt;
    const auto deadline = Clock::now() + limit;
    std::unique_lock lock(state_->mutex);
    std::size_t line_start = 0;
    for (;;) {
        const std::string& output = state_->output;
        for (std::size_t end = output.find('\n', line_start); end != std::string::npos;
             end = output.find('\n', line_start)) {
            std::string_view line(output.data() + line_start, end - line_start);
            // Moves past the finished line, so a wake-up looks only at new text. An unfinished
            // line is examined again when more of it arrives.
            line_start = end + 1;
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (line.find(text) != std::string_view::npos) return std::string(line);
        }
        // Tested after the search, so a line that came just before the end or the deadline is
        // still returned.
        if (state_->output_ended || Clock::now() >= deadline) return std::nullopt;
        state_->changed.wait_until(lock, deadline);
    }
}

// Returns the exit code only when the program has exited and its output has ended, so output() is
// then complete. A grandchild that keeps the pipe open therefore makes this time out even though
// the program itself is gone.
std::optional<int> Process::wait(std::chrono::milliseconds limit) {
    if (!state_ || state_->pid <= 0) return std::nullopt;
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const bool exited = reap(*state_, false);
        std::unique_lock lock(state_->mutex);
        if (exited && state_->output_ended) return state_->exit_code;
        const auto now = Clock::now();
        if (now >= deadline) return std::nullopt;
        // Output ending wakes this at once; an exit is noticed within a few milliseconds.
        state_->changed.wait_for(lock, std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(5)));
    }
}

bool Process::running() { return started() && !reap(*state_, false); }

// Asks with SIGTERM, allows one second, then forces the end with SIGKILL. A second call finds the
// program reaped and the reader joined, and does nothing more.
void Process::stop() {
    if (!state_) return;
    State& state = *state_;
    // A reaped program gets no signal, because its PID may already belong to another process.
    if (state.pid > 0 && !reap(state, false)) {
        ::kill(state.pid, SIGTERM);
        (void)wait_until([&] { return reap(state, false); }, std::chrono::seconds(1));
        if (!state.exit_code) {
            ::kill(state.pid, SIGKILL);
            reap(state, true);
        }
    }
    // Set only after the program is gone, so its last writes are in the pipe for the reader's
    // final rounds. The join must come before the State is destroyed.
    state.stopping = true;
    if (state.reader.joinable()) state.reader.join();
}

// Does not throw when the program cannot be started: the returned Process has no PID and its
// output holds the reason.
Process spawn_process(const std::vector<std::string>& argv, const SpawnOptions& options) {
    Process process;
    Process::State& state = *process.state_;
    // Writes without the lock because no reader thread exists when it is used.
    auto fail = [&](const std::string& why) {
        state.output = why;
        state.output_ended = true;
        return std::move(process);
    };
    if (argv.empty()) return fail("nothing to start");

    int pipe_fds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of this child and others started
    // meanwhile. A stray copy of the write end would delay the end of the output.
    if (options.capture_output && ::pipe2(pipe_fds, O_CLOEXEC) != 0) return fail("no pipe for the output");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (options.capture_output) {
        // The copies made by dup2 do not carry close-on-exec, so the program keeps them as its
        // standard output and error.
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    }
    if (!options.working_directory.empty()) {
        // Applies in the child only; this process keeps its working directory.
        posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
    }
    // Kept in a named variable because envp points into its strings until the spawn call returns.
    const std::vector<std::string> environment = environment_with(options);
    std::vector<char*> args = pointers_to(argv);
    std::vector<char*> envp = pointers_to(environment);
    pid_t pid = -1;
    // The error comes back as the return value, not through errno. A name without a slash is
    // looked up in PATH.
    const int error = ::posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. If this one stayed open, the reader would never see the
    // end of the pipe and wait() would time out.
    if (options.capture_output) ::close(pipe_fds[1]);
    if (error != 0) {
        if (options.capture_output) ::close(pipe_fds[0]);
        return fail("could not start " + argv[0] + ": " + std::strerror(error));
    }

    state.pid = pid;
    if (options.capture_output) {
        state.output_fd = pipe_fds[0];
        state.reader = std::thread([&state] { read_output(state); });
    } else {
        // Without a reader nothing else would set this, and wait() needs it to report the exit.
        state.output_ended = true;
    }
    return process;
}

ProcessResult run_process(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                          const SpawnOptions& options) {
    Process process = spawn_process(argv, options);
    if (!process.started()) return {-1, process.output()};
    const std::optional<int> exit_code = process.wait(limit);
    // Stopping also joins the reader, so the output below holds what was printed before the limit.
    // The exit code stays -1 for a program that ran out of time.
    if (!exit_code) process.stop();
    return {exit_code.value_or(-1), process.output()};
}

bool program_available(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::error_code ignored;
        auto candidate = std::filesystem::path(folder) / name;
        // The file must exist and be executable by this user.
        if (std::filesystem::exists(candidate, ignored) && ::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

namespace {

sockaddr_in loopback_address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Address and port are stored in network byte order.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A socket bound to 127.0.0.1 at a port the system picks, which `port` receives; -1 when that fails.
int bind_loopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 asks the system to choose; getsockname then reads back the choice.
    sockaddr_in address = loopback_address(0);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

// The socket is closed before returning, so the number is not reserved. The result is 0 when no
// port could be bound.
std::uint16_t unused_loopback_port() {
    std::uint16_t port = 0;
    const int fd = bind_loopback(port);
    if (fd >= 0) ::close(fd);
    return port;
}

RefusingLoopbackPort::RefusingLoopbackPort() {
    // Bound but never listening: connections are refused, while the open socket keeps others from
    // getting the port.
    fd_ = bind_loopback(port_);
    if (fd_ < 0) throw std::runtime_error("cannot bind on 127.0.0.1");
}

RefusingLoopbackPort::~RefusingLoopbackPort() { ::close(fd_); }

// The caller owns the returned descriptor and must close it. Up to about 16 connections can queue
// before they are accepted.
int listen_on_loopback(std::uint16_t& port) {
    const int fd = bind_loopback(port);
    if (fd < 0 || ::listen(fd, 16) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    return fd;
}

// Gives a connected descriptor that the caller must close, or -1.
int connect_to_loopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const sockaddr_in address = loopback_address(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Makes a real connection and closes it at once, so the server sees a client that sends nothing.
bool loopback_port_accepts(std::uint16_t port) {
    const int fd = connect_to_loopback(port);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool wait_for_loopback_port(std::uint16_t port, std::chrono::milliseconds limit) {
    // Each try is a connection of its own, so a server that counts connections will count the
    // successful one.
    return wait_until([port] { return loopback_port_accepts(port); }, limit);
}

}  // namespace brimlet::test
