#pragma once

#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// Applies the message to the manager's state, then its storage and file part.
AppTask handle_environment_message(App& app, EnvironmentMessage message);

}  // namespace brimlet
