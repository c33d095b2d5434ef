#include "util/log.hpp"

#include <mutex>
#include <string>

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace brimlet {

namespace {
std::once_flag init_once;

void init_levels() {
    spdlog::set_level(spdlog::level::err);
    spdlog::cfg::load_env_levels();
}
}  // namespace

void init_logging() { std::call_once(init_once, init_levels); }

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
    init_logging();
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::string name(target);
    if (auto existing = spdlog::get(name)) return existing;
    auto created = spdlog::stderr_color_mt(name);
    // Loggers made after the environment was read take its level for their name, or the global one.
    created->set_level(spdlog::get_level());
    spdlog::cfg::load_env_levels();
    return created;
}

}  // namespace brimlet
