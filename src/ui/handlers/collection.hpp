#pragma once

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// One sidebar message: its database work, the reload of what changed and its state step. No message starts a task
// yet; the import and export ones are placeholders.
AppTask handle_collection_message(AppState& state, AppServices& services, CollectionMessage message);

}  // namespace brimlet
