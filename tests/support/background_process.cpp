/*
 * Runs helper programs next to a test and waits until they accept connections. A start forks and
 * hands the child's pid to a BackgroundProcess, which then owns it; moving passes that ownership
 * on, and stop ends and reaps the child. A test would take an unused port, start its server on it,
 * and wait for the port before using it.
 */
#include "support/background_process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/certificates.hpp"

namespace brimlet::test {

BackgroundProcess::BackgroundProcess(BackgroundProcess&& other) noexcept
    : pid(other.pid), output_file(std::move(other.output_file)) {
    // A pid of -1 means nothing is owned. Without this the moved-from object's destructor would
    // stop the process that now belongs to the new one.
    other.pid = -1;
}

BackgroundProcess& BackgroundProcess::operator=(BackgroundProcess&& other) noexcept {
    if (this != &other) {
        // The process held so far is ended before its pid is overwritten, as nothing else would
        // remember it. The check above keeps self-assignment from stopping it.
        stop();
        pid = other.pid;
        output_file = std::move(other.output_file);
        other.pid = -1;
    }
    return *this;
}

BackgroundProcess::~BackgroundProcess() { stop(); }

void BackgroundProcess::stop() {
    // Also protects the calls below: kill with pid 0 or -1 would signal a whole group of
    // processes, not one child.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    // Up to 100 checks 10 ms apart give the program about a second to leave by itself. A
    // successful waitpid also reaps it, so no zombie stays behind.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Makes a second stop, or the destructor after an explicit stop, do nothing.
    pid = -1;
}

bool BackgroundProcess::running() const {
    if (pid <= 0) return false;
    return ::waitpid(pid, nullptr, WNOHANG) == 0;
}

std::string BackgroundProcess::output() const { return read_text_file(output_file); }

// A failed fork leaves pid at -1. A program that cannot be executed is not reported here: the
// caller still gets a valid pid, and the child exits with 127. The list must hold at least the
// program name.
BackgroundProcess start_background_process(const std::vector<std::string>& argv,
                                           const std::filesystem::path& output_file) {
    BackgroundProcess process;
    process.output_file = output_file;
    pid_t pid = ::fork();
    if (pid < 0) return process;
    if (pid == 0) {
        // Both streams share this one open file, and appending keeps output from an earlier run.
        // If it cannot be opened, the child keeps the streams it inherited.
        int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        int null_fd = ::open("/dev/null", O_RDONLY);
        if (null_fd >= 0) ::dup2(null_fd, 0);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        // execvp finds the end of the arguments by this null pointer. It returns only on failure,
        // and then _exit leaves without running the test program's exit handlers in the child.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    process.pid = pid;
    return process;
}

std::uint16_t unused_loopback_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then tells which port it was. Any failure leaves
    // the result at 0.
    address.sin_port = 0;
    std::uint16_t port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

bool wait_for_loopback_port(std::uint16_t port, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // With a limit of zero or less no attempt is made and the answer is false.
    while (std::chrono::steady_clock::now() < deadline) {
        // Each attempt uses a new socket, because a socket whose connect failed cannot be relied
        // on for another try. The server sees the successful attempt as a connection that closes
        // without sending anything.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (connected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace brimlet::test
