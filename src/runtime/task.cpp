/*
 * Logs a failed task's error text; spawn_coroutine_on skips this after an abort.
 */
#include "runtime/task.hpp"

#include "util/log.hpp"

namespace brimlet::runtime {

void log_task_failure(const char* what) { logger("brimlet_client::runtime")->error("Task failed: {}", what); }

}  // namespace brimlet::runtime
