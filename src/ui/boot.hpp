#pragma once

#include "storage/database.hpp"
#include "services/secret_store.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"

namespace brimlet {

// What boot hands to the loop: the initial state and the resources it works with.
struct BootedApp {
    AppState state;
    AppServices services;
};

// Boot: opens the database (or the in-memory fallback), loads the stored data, moves leftover OAuth 2.0 secrets to
// the credential store and builds the initial state. Fails only when the shared HTTP client cannot be built.
Result<BootedApp> app_new();

// Boot on an already opened database and a given credential store; the environments are read only from a
// database file.
Result<BootedApp> app_from_database(OpenedDatabase opened, SecretStore secret_store);

}  // namespace brimlet
