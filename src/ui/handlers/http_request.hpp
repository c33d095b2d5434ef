#pragma once

#include <cstddef>

#include "ui/app.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// One HTTP tab's message; a message for an index beyond the open tabs is dropped.
AppTask handle_http_request_message(App& app, std::size_t index, HttpRequestMessage message);

}  // namespace brimlet
