// The WebSocket log's search: the input's first line is the search text, every further line one entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocols/websocket/ws_log.hpp"
#include "util/unicode_case.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t first_end = std::min(text.find('\n'), text.size());
    std::vector<brimlet::WsLogEntry> log;
    for (std::size_t start = first_end + 1; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        log.push_back(brimlet::make_log_entry("<", brimlet::WsMessageType::Text, std::string(text.substr(start, end - start))));
        start = end + 1;
    }
    // As the log's view filters: the search text lowered once, then each entry.
    const std::string lowered = brimlet::unicode_lower(text.substr(0, first_end));
    for (const auto& entry : log) (void)brimlet::ws_log_keeps(entry, brimlet::LogFilter::All, lowered);
    return 0;
}
