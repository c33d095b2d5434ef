#include "ui/handlers/keychain.hpp"

#include <fmt/format.h>

#include "services/secret_store.hpp"
#include "ui/message.hpp"

namespace brimlet {

AppTask clear_keychain(AppServices& services) {
    // Every entry of the service goes, including those written under tab ids and the PKCE verifiers.
    return runtime::blocking_task<Message>([store = services.secret_store](const runtime::AbortHandle&) -> std::optional<Message> {
        // Without a usable keyring there is nothing to clear, and the user is told so rather than a count.
        if (auto usable = check_secret_store(store); !usable) {
            return shell_message::KeychainCleared{fail(usable.error())};
        }
        return shell_message::KeychainCleared{delete_all_secrets(store)};
    });
}

void keychain_cleared(AppState& state, std::expected<std::uint32_t, AppError> result) {
    if (!result && secret_store_unreachable(result.error())) {
        push_warning_toast(state.toasts, "No keyring is available on this system: no secrets were cleared");
    } else if (result) {
        push_success_toast(state.toasts, fmt::format("Cleared {} keychain entries", *result));
    } else {
        push_error_toast(state.toasts, fmt::format("Failed to clear keychain: {}", app_error_display(result.error())));
    }
}

}  // namespace brimlet
