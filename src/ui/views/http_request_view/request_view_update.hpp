#pragma once

#include "ui/views/http_request_view/http_request_message.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

// Applies one message that needs nothing but the tab itself (no database, no task, no other state).
void request_view_update(HttpRequestView& tab, HttpRequestMessage message);

}  // namespace brimlet
