#pragma once

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// Applies the message to the manager's state, then its storage and file part.
AppTask handle_environment_message(AppState& state, AppServices& services, EnvironmentMessage message);

}  // namespace brimlet
