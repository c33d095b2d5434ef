#pragma once

#include <cstdint>
#include <expected>

#include "util/app_error.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// Starts a task that deletes every credential-store entry of the program and reports how many went.
AppTask clear_keychain(AppServices& services);
// The outcome as a toast: the count of deleted entries, or the failure.
void keychain_cleared(AppState& state, std::expected<std::uint32_t, AppError> result);

}  // namespace brimlet
