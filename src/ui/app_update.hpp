#pragma once

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// The one update step: prunes expired toasts, then hands the message to its handler and returns its task; the
// database's health is followed after each (a failing file shows a warning until a change is stored again).
AppTask app_update(AppState& state, AppServices& services, Message message);

}  // namespace brimlet
