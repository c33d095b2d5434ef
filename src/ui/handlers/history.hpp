#pragma once

#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

AppTask handle_history_message(App& app, HistoryMessage message);

}  // namespace brimlet
