#include "ui/handlers/keychain.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "services/secret_store.hpp"
#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "ui/message.hpp"

namespace brimlet {

AppTask clear_keychain(AppServices& services) {
    // The ids are fixed now; entries of open tabs are not among them.
    std::vector<std::string> ids;
    for (const OAuth2RequestKey& key : list_oauth2_request_keys(services.db)) {
        ids.push_back(fmt::format("col_{}_{}", key.collection_id, key.id));
    }
    for (std::int32_t id : list_oauth2_history_ids(services.db)) ids.push_back(fmt::format("hist_{}", id));
    return runtime::blocking_task<Message>(
        [store = services.secret_store, ids = std::move(ids)](const runtime::AbortHandle&) -> std::optional<Message> {
            // Without a usable keyring nothing can be cleared, and the user is told so rather than a count.
            if (auto usable = check_secret_store(store); !usable && secret_store_unreachable(usable.error())) {
                return shell_msg::KeychainCleared{.count = 0, .no_keyring = true};
            }
            return shell_msg::KeychainCleared{.count = delete_oauth_secrets(store, ids)};
        });
}

void keychain_cleared(AppState& state, const shell_msg::KeychainCleared& cleared) {
    state.keyring_missing = cleared.no_keyring;
    if (cleared.no_keyring) {
        push_warning_toast(state.toasts, "No keyring is available on this system: no secrets were cleared");
    } else {
        push_success_toast(state.toasts, fmt::format("Cleared {} keychain entries", cleared.count));
    }
}

}  // namespace brimlet
