#pragma once

#include "ui/platform/clipboard.hpp"
#include "ui/views/http_request_view/http_request_message.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

// Applies one message to the tab's editor state: edits, the paste of a URL or curl command line, the response
// display, the search, the code snippet and the copies to `clipboard`. Messages that reach outside the tab
// (Send, Cancel, the dialogs, OAuth 2.0, the keychain) change nothing here.
void request_view_update(HttpRequestView& tab, HttpRequestMessage message, const Clipboard& clipboard);

// The same for callers that copy nothing (the search shortcut).
void request_view_update(HttpRequestView& tab, HttpRequestMessage message);

// Recomputes the search matches from the search text and the shown response text; the current match becomes 0.
void search_response_body(HttpRequestView& tab);

}  // namespace brimlet
