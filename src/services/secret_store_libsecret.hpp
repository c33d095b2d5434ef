#pragma once

#include <chrono>

#include "services/secret_store.hpp"

namespace brimlet {

struct LibsecretStoreOptions {
    // Every call to the Secret Service is cancelled after this long.
    std::chrono::milliseconds timeout{5000};
};

// The store on the Secret Service of the session bus (gnome-keyring, KWallet...). It never prompts: a locked
// or missing default keyring is reported as an error at once.
SecretStore make_libsecret_secret_store(LibsecretStoreOptions options = {});

}  // namespace brimlet
