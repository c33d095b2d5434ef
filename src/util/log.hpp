#pragma once

#include <memory>
#include <string_view>

#include <spdlog/spdlog.h>

namespace brimlet {

// The logger for one target name ("brimlet_client::http_client::client", ...): created once, shared, thread-safe,
// writing to stderr at the level SPDLOG_LEVEL selects (errors only by default).
std::shared_ptr<spdlog::logger> logger(std::string_view target);

// Reads SPDLOG_LEVEL once; later loggers pick up the same levels.
void init_logging();

}  // namespace brimlet
