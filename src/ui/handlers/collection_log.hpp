#pragma once

#include <memory>

#include "util/log.hpp"

namespace brimlet {

// The logger of the collection handlers, whichever file of theirs writes.
inline std::shared_ptr<spdlog::logger> collection_log() { return logger("brimlet_client::ui::handlers::collection"); }

}  // namespace brimlet
