/*
 * Attaches an in-memory sink to a named logger for the life of an object and hands the collected
 * messages to the test.
 */
#include "support/captured_log.hpp"

#include <algorithm>

#include "util/log.hpp"

namespace brimlet::test {

// Holds the latest 4096 messages; older ones are overwritten. The old level is saved before it is
// lowered to trace, so the destructor can restore it.
CapturedLog::CapturedLog(std::string_view target_name)
    : target(target_name), sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
    auto logger = brimlet::logger(target);
    previous_level = logger->level();
    logger->sinks().push_back(sink);
    logger->set_level(spdlog::level::trace);
}

CapturedLog::~CapturedLog() {
    auto logger = brimlet::logger(target);
    auto& sinks = logger->sinks();
    // Removes only this object's sink and leaves the logger's others in place.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    logger->set_level(previous_level);
}

std::vector<CapturedRecord> CapturedLog::records() const {
    std::vector<CapturedRecord> out;
    for (const auto& message : sink->last_raw()) {
        // The payload is the message without the formatted prefix. It is copied because it points
        // into the buffer of a temporary record.
        out.push_back({message.level, std::string(message.payload.data(), message.payload.size())});
    }
    return out;
}

std::vector<std::string> CapturedLog::texts(spdlog::level::level_enum level) const {
    std::vector<std::string> out;
    // Moving the texts out is fine, since records() built this list for the call; the sink keeps
    // its own messages.
    for (auto& record : records()) {
        if (record.level == level) out.push_back(std::move(record.text));
    }
    return out;
}

}  // namespace brimlet::test
