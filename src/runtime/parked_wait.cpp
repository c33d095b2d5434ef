/*
 * Wakes a parked coroutine while the channel's lock is held, by posting its handler.
 */
#include "runtime/parked_wait.hpp"

namespace brimlet::runtime {

void wake_parked(ParkedWait& wait) { wait.wake(); }

}  // namespace brimlet::runtime
