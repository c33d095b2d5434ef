#pragma once

// Telling the user, for as long as it lasts, that what they change is not being kept: the database file could
// not be used at start, or a statement found it unusable since.

#include <cstdint>

#include "storage/database.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"

namespace brimlet {

// The warning of a start on the in-memory database, naming what failed.
DatabaseWarning database_fallback_warning(const DatabaseFileFailure& failure);

// The rows the window's connection has changed so far.
std::int64_t database_changes(const Database& db);

// After an update (and after boot): a failure of the file that a statement met since shows the warning; a change
// stored since `changes_before` without one ends it. A warning for the session stays.
void follow_database_health(AppState& state, AppServices& services, std::int64_t changes_before);

}  // namespace brimlet
