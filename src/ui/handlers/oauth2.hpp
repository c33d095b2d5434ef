#pragma once

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/message_fwd.hpp"

namespace brimlet::message {
struct OAuth2;
}

namespace brimlet {

// Acts only when the tab with the message's id is open and authenticates with OAuth 2.0; otherwise the message is
// dropped, except that a failed authorization is still shown. The flows a tab starts end when it closes.
AppTask handle_oauth2_message(AppState& state, AppServices& services, message::OAuth2 message);

}  // namespace brimlet
