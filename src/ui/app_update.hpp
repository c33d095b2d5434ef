#pragma once

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// The one update step: prunes expired toasts, then hands the message to its handler and returns its task.
AppTask app_update(AppState& state, AppServices& services, Message message);

}  // namespace brimlet
