#pragma once

#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// One sidebar message: its database work, the reload of what changed and its state step. No message starts a task
// yet; the import and export ones are placeholders.
AppTask handle_collection_message(App& app, CollectionMessage message);

}  // namespace brimlet
