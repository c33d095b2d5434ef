#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "services/secret_store.hpp"

namespace brimlet::test {

// An in-memory credential store; accounts in failing_accounts (or every account, when unreachable) are refused.
struct FakeSecretStoreState {
    std::mutex mutex;
    std::map<std::string, std::string> entries;
    std::set<std::string> failing_accounts;
    bool unreachable = false;
    int calls = 0;  // every write, remove and read
};

struct FakeSecretStore {
    std::shared_ptr<FakeSecretStoreState> state;
    SecretStore store;

    std::map<std::string, std::string> entries() const;
    void fail_account(const std::string& account);
    void set_unreachable(bool unreachable);
    int calls() const;
};

FakeSecretStore make_fake_secret_store();

}  // namespace brimlet::test
