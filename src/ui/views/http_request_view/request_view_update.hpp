#pragma once

#include "ui/platform/clipboard.hpp"
#include "ui/views/http_request_view/http_request_message.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

// Applies one message to the tab: each message goes to the update of the part it belongs to (the request document,
// its body, auth, settings and scripts; the response pane and its search; the tab's own view choices). Copies go to
// `clipboard`. Messages that reach outside the tab (Send, Cancel, the dialogs, OAuth 2.0, the keychain) change
// nothing here.
void request_view_update(HttpRequestView& tab, HttpRequestMessage message, const Clipboard& clipboard);

// The same for callers that copy nothing (the search shortcut).
void request_view_update(HttpRequestView& tab, HttpRequestMessage message);

}  // namespace brimlet
