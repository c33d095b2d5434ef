#pragma once

#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

AppTask handle_collection_message(App& app, CollectionMessage message);

}  // namespace brimlet
