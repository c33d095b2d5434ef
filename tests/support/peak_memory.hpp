#pragma once

// The resident memory a piece of work adds at its peak: the kernel's high-water mark of the process is set back to
// what is resident now, so that the peak read later belongs to what ran in between.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>

namespace brimlet::test {

// A "Name:   1234 kB" line of /proc/self/status, in KiB; 0 when it is missing.
inline std::size_t process_status_kib(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(name + ":")) return std::strtoull(line.c_str() + name.size() + 1, nullptr, 10);
    }
    return 0;
}

class PeakMemory {
public:
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_kib_ = process_status_kib("VmRSS");
    }
    // What the peak since the start lies above the memory resident then.
    std::size_t added_bytes() const {
        const std::size_t peak = process_status_kib("VmHWM");
        return (peak - std::min(peak, start_kib_)) * 1024;
    }

private:
    std::size_t start_kib_ = 0;
};

}  // namespace brimlet::test
