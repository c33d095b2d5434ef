/*
 * An in-memory secret store for tests: a set of callbacks over one shared, mutex-guarded state.
 * The program under test calls the callbacks, while the test uses the FakeSecretStore methods to
 * inject failures and look at the results. Both sides lock the same mutex, so they may run on
 * different threads. A failure set by the test applies from the next call on.
 */
#include "support/fake_secret_store.hpp"

namespace brimlet::test {

namespace {
std::string no_access() { return secret_no_storage_access("the fake store is unreachable"); }
}  // namespace

FakeSecretStore make_fake_secret_store() {
    // Each callback holds a shared_ptr to the state, so the state lives as long as any callback
    // does, even after the FakeSecretStore is gone.
    auto state = std::make_shared<FakeSecretStoreState>();
    SecretStore store{
        .write = [state](const std::string& account, const std::string& secret) -> Result<void> {
            std::lock_guard lock(state->mutex);
            // Counted before the refusals, so failed attempts show in calls() too.
            ++state->calls;
            // Tested before failing_accounts: an account that is both unreachable and failing
            // reports the open failure.
            if (state->unreachable) return fail(secret_entry_open_failed(account, no_access()));
            if (state->failing_accounts.contains(account)) {
                return fail(secret_write_failed(account, secret_platform_failure("refused by the fake store")));
            }
            state->entries[account] = secret;
            return {};
        },
        .remove = [state](const std::string& account) -> Result<bool> {
            std::lock_guard lock(state->mutex);
            ++state->calls;
            if (state->unreachable) return fail(secret_entry_open_failed(account, no_access()));
            if (state->failing_accounts.contains(account)) {
                return fail(secret_delete_failed(account, secret_platform_failure("refused by the fake store")));
            }
            // Removing an account that is not there succeeds with false.
            return state->entries.erase(account) > 0;
        },
        .read = [state](const std::string& account) -> Result<std::optional<std::string>> {
            std::lock_guard lock(state->mutex);
            ++state->calls;
            if (state->unreachable) return fail(secret_entry_open_failed(account, no_access()));
            auto found = state->entries.find(account);
            // A missing account is a success holding an empty optional; only an unreachable store
            // makes a read fail.
            if (found == state->entries.end()) return std::optional<std::string>();
            return std::optional<std::string>(found->second);
        },
        .check = [state]() -> Result<void> {
            // A check leaves the call count as it was.
            std::lock_guard lock(state->mutex);
            if (state->unreachable) return fail(io_error(no_access()));
            return {};
        },
    };
    return {state, std::move(store)};
}

// Returns a copy made under the lock, so later writes do not change it.
std::map<std::string, std::string> FakeSecretStore::entries() const {
    std::lock_guard lock(state->mutex);
    return state->entries;
}

void FakeSecretStore::fail_account(const std::string& account) {
    std::lock_guard lock(state->mutex);
    state->failing_accounts.insert(account);
}

void FakeSecretStore::set_unreachable(bool unreachable) {
    std::lock_guard lock(state->mutex);
    state->unreachable = unreachable;
}

int FakeSecretStore::calls() const {
    std::lock_guard lock(state->mutex);
    return state->calls;
}

}  // namespace brimlet::test
