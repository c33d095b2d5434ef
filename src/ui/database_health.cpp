/*
 * Words the warnings about a database that does not keep changes, and decides when they appear and
 * go. A fallback warning is made once at boot and lasts for the session. Any other follows the
 * connection: engine_error marks it unusable, follow_database_health turns the mark into a
 * warning, and a later stored change removes it.
 */
#include "ui/database_health.hpp"

#include <filesystem>

#include <sqlite3.h>

#include <fmt/format.h>

namespace brimlet {

namespace {

constexpr std::string_view session_unkept = "Nothing you change in this session will be kept.";

// With an empty place the sentence starts with "The database" alone; otherwise the path follows it
// after a space.
std::string named(std::string_view what, const std::string& place) {
    return place.empty() ? std::string(what) : fmt::format("{} {}", what, place);
}

}  // namespace

DatabaseWarning database_fallback_warning(const DatabaseFileFailure& failure) {
    switch (failure.problem) {
        case DatabaseFileProblem::InUse:
            return {fmt::format("Another Brimlet Client is using the data folder {}. This window does not save to "
                                "it: nothing you change here will be kept.",
                                failure.place),
                    true};
        case DatabaseFileProblem::NewerSchema:
            return {fmt::format("{} was made by a newer version of Brimlet Client and is left as it is. {}",
                                named("The database", failure.place), session_unkept),
                    true};
        case DatabaseFileProblem::ReadOnlyFolder:
            // The place is the file's path, and the folder named is its parent: "/data/app.db"
            // gives "/data".
            return {fmt::format("{} could not be opened (the data folder {} cannot be written). {}",
                                named("The database", failure.place),
                                std::filesystem::path(failure.place).parent_path().string(), session_unkept),
                    true};
        // This problem has no wording of its own and takes the general text below, which quotes
        // the error.
        case DatabaseFileProblem::Unusable:
            break;
    }
    return {fmt::format("{} could not be opened ({}). {}", named("The database", failure.place),
                        app_error_display(failure.error), session_unkept),
            true};
}

// Counts the rows inserted, updated or deleted since the connection was opened, so reads leave it
// unchanged.
std::int64_t database_changes(const Database& db) { return sqlite3_total_changes64(db.connection.getHandle()); }

void follow_database_health(AppState& state, AppServices& services, std::int64_t changes_before) {
    // Writes to the in-memory fallback succeed and raise the count, so without this return the
    // first of them would clear the warning although nothing is kept.
    if (state.database_warning && state.database_warning->for_the_session) return;
    if (services.db.unusable) {
        state.database_warning = DatabaseWarning{
            fmt::format("The database could not be used ({}). Changes are not being kept.",
                        app_error_display(*services.db.unusable)),
            false};
        // The mark is used up here; left set, it would bring the warning back after each later
        // message, even once writes work again.
        services.db.unusable.reset();
        // A failure outweighs a write made during the same message, so the warning stays until a
        // later one.
        return;
    }
    // With a warning shown, a count going from 40 to 41 clears it, while a message that only reads
    // leaves 40 and the warning.
    if (state.database_warning && database_changes(services.db) != changes_before) state.database_warning.reset();
}

}  // namespace brimlet
