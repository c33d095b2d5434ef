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
            return shell_message::KeychainCleared{delete_oauth_secrets(store, ids)};
        });
}

void keychain_cleared(AppState& state, std::uint32_t count) {
    push_success_toast(state.toasts, fmt::format("Cleared {} keychain entries", count));
}

}  // namespace brimlet
