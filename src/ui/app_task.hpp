#pragma once

#include "runtime/task.hpp"
#include "ui/message_fwd.hpp"

namespace brimlet {

// What an update hands back to the loop: at most one task whose result returns as a Message.
using AppTask = runtime::Task<Message>;

}  // namespace brimlet
