#pragma once

#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// The one update step: prunes expired toasts, then hands the message to its handler and returns its task.
AppTask app_update(App& app, Message message);

}  // namespace brimlet
