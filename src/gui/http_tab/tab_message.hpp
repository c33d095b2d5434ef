#pragma once

#include <functional>

#include "ui/views/http_request_view/http_request_message.hpp"

namespace brimlet::gui::http_tab {

// How the tab's widgets hand a user's action on; the owner wraps it with the tab's id.
using SendMessage = std::function<void(HttpRequestMessage)>;

}  // namespace brimlet::gui::http_tab
