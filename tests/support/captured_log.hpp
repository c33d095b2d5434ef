#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/common.h>
#include <spdlog/sinks/ringbuffer_sink.h>

namespace brimlet::test {

struct CapturedRecord {
    spdlog::level::level_enum level;
    std::string text;
};

// Records what one logger target writes (every level) while it lives.
struct CapturedLog {
    explicit CapturedLog(std::string_view target);
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<CapturedRecord> records() const;
    // The texts of the records at exactly that level.
    std::vector<std::string> texts(spdlog::level::level_enum level) const;

    std::string target;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
    spdlog::level::level_enum previous_level;
};

}  // namespace brimlet::test
