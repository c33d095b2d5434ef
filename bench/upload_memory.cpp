// Peak memory of sending a 1 GiB file to a loopback sink, in the same run as bare libcurl sending the same file:
//   the engine with the file as the request body,
//   the engine with the file as one part of a multipart form,
//   bare libcurl reading the file through its read callback (the baseline).
// Each upload runs in a child process of its own; its peak resident memory (VmHWM) is taken from the moment the
// upload starts. Wanted: each engine upload adds under 64 MiB of peak memory beyond the baseline's.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "http_client/client.hpp"
#include "http_client/execute.hpp"
#include "median_reporter.hpp"
#include "support/process.hpp"
#include "util/ascii.hpp"

namespace {

// Used both to size the file and as the length bare_upload announces to libcurl, so the two have
// to stay one constant.
constexpr std::uint64_t kFileSize = 1ull << 30;
constexpr double kWantedExtraMiB = 64;

// A 1 GiB file made sparse in a fresh folder under the temporary folder, removed with it.
struct BigFile {
    std::filesystem::path folder;
    std::filesystem::path path;
    BigFile() {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and the folder's
        // real name can be read from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "brimlet-upload-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        folder = pattern;
        path = folder / "upload.bin";
        { std::ofstream create(path, std::ios::binary); }
        // resize_file needs an existing file, hence the empty one created and closed just before.
        // The added range reads as zeros.
        std::filesystem::resize_file(path, kFileSize);
    }
    ~BigFile() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Made on the first call. main makes that call in the parent, so the upload children inherit the
// finished file rather than each creating one.
BigFile& big_file() {
    static BigFile file;
    return file;
}

// Reads each request whole and drops its body, then answers 200 and closes: one connection at a time.
struct Sink {
    // Members are initialised in this order: the thread comes last because serve() uses the
    // listener and the flag as soon as it starts.
    std::uint16_t port = 0;
    int listener = brimlet::test::listen_on_loopback(port);
    std::atomic<bool> stopping{false};
    std::thread thread{[this] { serve(); }};

    ~Sink() {
        // Set before the shutdown that wakes the blocked accept: serve() then sees the flag after
        // the failed accept and leaves its loop, which lets join return.
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        thread.join();
    }
    std::string url() const { return fmt::format("http://127.0.0.1:{}/upload", port); }

    // Runs on a thread of the parent process, so its buffers never count towards the peak measured
    // in an upload child.
    void serve() {
        std::vector<char> buffer(1 << 16);
        while (!stopping) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) continue;
            std::string head;
            std::uint64_t body_seen = 0;
            // One recv may bring the whole head and the start of the body together, so everything
            // up to the blank line is collected in head.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
                if (got <= 0) break;
                head.append(buffer.data(), static_cast<std::size_t>(got));
            }
            const std::size_t end = head.find("\r\n\r\n");
            if (end != std::string::npos) {
                // Body bytes that came with the head count as seen. With 65,536 bytes received and
                // the blank line at offset 200, 65,536 - 204 = 65,332 are already body.
                body_seen = head.size() - (end + 4);
                const std::string lower = brimlet::ascii_to_lower(head.substr(0, end));
                const std::size_t length_at = lower.find("content-length:");
                // 15 is the length of "content-length:", and strtoull skips the blank after it.
                // Without that header the length is 0 and the answer goes out at once.
                const std::uint64_t length =
                    length_at == std::string::npos ? 0 : std::strtoull(lower.c_str() + length_at + 15, nullptr, 10);
                while (body_seen < length) {
                    const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
                    if (got <= 0) break;
                    body_seen += static_cast<std::uint64_t>(got);
                }
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(connection);
        }
    }
};

Sink& sink() {
    static Sink instance;
    return instance;
}

// A number of kB from /proc/self/status.
long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return -1;
}

// Resets the peak to the memory resident now, so that the peak read later belongs to what ran in between.
void reset_peak() {
    // The stream is flushed when it is destroyed at the end of this function, so the reset has
    // happened before the caller reads VmRSS.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// Runs `upload` in a child process; the peak memory it added (MiB), or a negative number when it failed.
double peak_added_mib(const std::function<bool()>& upload) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return -1;
    // fork copies only the calling thread: the sink goes on serving in the parent while the child
    // uploads to it.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        reset_peak();
        const long before = status_kib("VmRSS:");
        const bool ok = upload();
        const long peak = status_kib("VmHWM:");
        // Sent as one short line, such as "1 4096" for a peak of 24,576 kB over a start of 20,480
        // kB. The child then leaves through _exit, which skips static destructors; they would
        // delete the shared file and join a thread the child does not have.
        const std::string line = fmt::format("{} {}\n", ok ? 1 : 0, peak - before);
        (void)::write(pipe_ends[1], line.data(), line.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    char text[64] = {};
    // The parent has closed its own write end, so a child that dies without reporting gives end of
    // file here instead of a hang. The spare byte keeps the text terminated for sscanf.
    const ssize_t got = child > 0 ? ::read(pipe_ends[0], text, sizeof text - 1) : -1;
    ::close(pipe_ends[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    int ok = 0;
    long added = 0;
    if (got <= 0 || std::sscanf(text, "%d %ld", &ok, &added) != 2 || ok != 1) return -1;
    return static_cast<double>(added) / 1024.0;
}

// Keyed by the names given to measure(); main looks the figures up under the same strings.
std::map<std::string, std::vector<double>>& peaks() {
    static std::map<std::string, std::vector<double>> figures;
    return figures;
}

// The figures are stored in the parent, since anything a child stores is lost with it. A failed
// upload stores none.
void measure(benchmark::State& state, const char* name, const std::function<bool()>& upload) {
    for (auto _ : state) {
        const double added = peak_added_mib(upload);
        if (added < 0) {
            state.SkipWithError("the upload failed");
            return;
        }
        peaks()[name].push_back(added);
        state.counters["peak_added_MiB"] = added;
    }
}

// Returns 0 at the end of the file, which libcurl takes as the end of the body.
std::size_t read_from_file(char* buffer, std::size_t size, std::size_t count, void* user) {
    return std::fread(buffer, 1, size * count, static_cast<std::FILE*>(user));
}

// Claims every byte as handled, since libcurl fails the transfer on any other count. Without a
// write callback it would print the answer to standard output.
std::size_t drop(char*, std::size_t size, std::size_t count, void*) { return size * count; }

bool bare_upload() {
    std::FILE* file = std::fopen(big_file().path.c_str(), "rb");
    if (file == nullptr) return false;
    CURL* easy = curl_easy_init();
    // An empty value removes the Expect header, so libcurl does not wait for a 100 Continue that
    // the sink never sends.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, sink().url().c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, read_from_file);
    curl_easy_setopt(easy, CURLOPT_READDATA, file);
    // Gives the request its Content-Length, which the sink needs to know how much body to read. As
    // no POSTFIELDS are set, the body comes from the read callback.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(kFileSize));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, drop);
    const bool ok = curl_easy_perform(easy) == CURLE_OK;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // libcurl keeps a pointer to this list rather than a copy, so it is freed only after the
    // transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    std::fclose(file);
    return ok && status == 200;
}

bool engine_upload(bool multipart) {
    brimlet::HttpRequest request;
    request.method = brimlet::parse_http_method(multipart ? "POST" : "PUT");
    request.url = sink().url();
    request.config = brimlet::request_config_default();
    request.config.timeout = brimlet::Duration{600, 0};
    if (multipart) {
        request.multipart_fields = {{"file", brimlet::multipart_value::File{big_file().path.string(), std::nullopt}}};
    } else {
        request.body_file = big_file().path.string();
    }
    // Built inside the child after the peak was reset, so the client's own memory is part of the
    // figure, as the curl handle's is in bare_upload.
    auto client = brimlet::build_http_client(brimlet::request_config_default());
    if (!client) return false;
    auto response = brimlet::execute_request(*client, request);
    return response && response->status == 200;
}

void BM_FileBody_BareCurl(benchmark::State& state) { measure(state, "bare libcurl", bare_upload); }
void BM_FileBody_Engine(benchmark::State& state) {
    measure(state, "file body", [] { return engine_upload(false); });
}
void BM_MultipartFile_Engine(benchmark::State& state) {
    measure(state, "multipart part", [] { return engine_upload(true); });
}

// One iteration is one whole upload. Real time is used because the work happens in a child, whose
// processor time the parent's clock does not show.
BENCHMARK(BM_FileBody_BareCurl)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FileBody_Engine)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_MultipartFile_Engine)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Takes a copy because it sorts. Three values give index 1, the middle one; an even count gives
// the upper of the two middle values. Empty input gives -1.
double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Done before the sink starts its thread, as libcurl's global set-up belongs before other
    // threads run. The file and sink follow, ahead of the first fork, so that every child shares
    // them.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    big_file();
    sink();
    return brimlet::bench::run_benchmarks(argc, argv, 3, true, [](const brimlet::bench::MedianReporter& reporter) {
        // If the baseline was filtered out or failed, this lookup finds no figures, the median is
        // -1 and the loop prints nothing.
        const double bare = median(peaks()["bare libcurl"]);
        for (const char* what : {"file body", "multipart part"}) {
            if (!peaks().count(what) || bare < 0) continue;
            const double ours = median(peaks()[what]);
            fmt::print("1 GiB {}: peak memory added {:.1f} MiB, bare libcurl {:.1f} MiB, difference {:.1f} MiB "
                       "(wanted < {:.0f} MiB)\n",
                       what, ours, bare, ours - bare, kWantedExtraMiB);
        }
        reporter.print_ratio("BM_FileBody_Engine", "BM_FileBody_BareCurl", "", "1 GiB file body, time");
        reporter.print_ratio("BM_MultipartFile_Engine", "BM_FileBody_BareCurl", "", "1 GiB multipart part, time");
    });
}
