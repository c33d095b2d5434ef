#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/message_fwd.hpp"

namespace brimlet::message {
struct HttpTab;
}

namespace brimlet {

// One HTTP tab's message; a message for an index beyond the open tabs is dropped. Send, Cancel, the response's
// history record, the dialogs and the OAuth 2.0 and keychain buttons are handled here, the rest by the tab's
// editor update.
AppTask handle_http_request_message(AppState& state, AppServices& services, std::size_t index,
                                    HttpRequestMessage message);

// Where the tab with that id is now; none once it is closed.
std::optional<std::size_t> tab_index_of(const AppState& state, std::uint64_t tab_id);

// The application's HttpTab: the message goes to wherever its tab is now, and is dropped when the tab is gone.
AppTask handle_http_tab_message(AppState& state, AppServices& services, message::HttpTab message);

}  // namespace brimlet
