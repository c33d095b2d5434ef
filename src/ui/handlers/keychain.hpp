#pragma once

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/shell_message.hpp"

namespace brimlet {

// Collects the credential-store ids of every saved request with OAuth 2.0 settings and of every history row that
// mentions OAuth2, and starts the task that deletes their secrets; it yields KeychainCleared with the count of ids.
AppTask clear_keychain(AppServices& services);
// The outcome as a toast: the count, or that no keyring is available.
void keychain_cleared(AppState& state, const shell_msg::KeychainCleared& cleared);

}  // namespace brimlet
