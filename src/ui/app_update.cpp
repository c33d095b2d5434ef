/*
 * Runs one message through the application: the variant's type picks the handler, and the
 * handler's task goes back to the loop. An exception from a handler ends here as a log line and a
 * toast, and the caller then gets a default-constructed task. The database is looked at before and
 * after the handler, so its warning can follow what this message did.
 */
#include "ui/app_update.hpp"

#include <exception>

#include <fmt/format.h>

#include "ui/database_health.hpp"
#include "ui/handlers/collection.hpp"
#include "ui/handlers/environment.hpp"
#include "ui/handlers/graphql.hpp"
#include "ui/handlers/history.hpp"
#include "ui/handlers/http_request.hpp"
#include "ui/handlers/oauth2.hpp"
#include "ui/handlers/shell.hpp"
#include "ui/handlers/websocket.hpp"
#include "ui/message.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// The message is taken by value so that each branch can move its content into the handler. The
// visitor has no catch-all, so a new alternative in Message does not compile until it gets a
// branch here.
AppTask dispatch(AppState& state, AppServices& services, Message message) {
    return std::visit(
        overloaded{
            [&](message::HttpTab& msg) { return handle_http_tab_message(state, services, std::move(msg)); },
            [&](message::OAuth2& msg) { return handle_oauth2_message(state, services, std::move(msg)); },
            [&](message::Environment& msg) {
                return handle_environment_message(state, services, std::move(msg.message));
            },
            [&](message::Collection& msg) {
                return handle_collection_message(state, services, std::move(msg.message));
            },
            [&](message::History& msg) { return handle_history_message(state, services, std::move(msg.message)); },
            [&](message::GraphQL& msg) { return handle_graphql_message(state, services, std::move(msg.message)); },
            [&](message::WebSocket& msg) { return handle_websocket_message(state, services, std::move(msg.message)); },
            [&](message::Shell& msg) { return handle_shell_message(state, services, std::move(msg.message)); },
        },
        message);
}

// What a handler threw: said where the user looks and in the log, as a task's failure is; the program goes on.
void report_failure(AppState& state, const char* what) {
    logger("brimlet_client::ui::app")->error("Update failed: {}", what);
    push_error_toast(state.toasts, fmt::format("Something went wrong: {}", what));
}

}  // namespace

AppTask app_update(AppState& state, AppServices& services, Message message) {
    prune_expired_toasts(state.toasts);
    // Must be read before the handler runs: a higher count afterwards is the sign that this
    // message stored something.
    const std::int64_t changes_before = database_changes(services.db);
    AppTask task;
    try {
        // Nothing is rolled back when a handler throws: what it had already changed in state
        // stays, and only its task is lost.
        task = dispatch(state, services, std::move(message));
    } catch (const std::exception& error) {
        report_failure(state, error.what());
    } catch (...) {
        report_failure(state, "an unknown error");
    }
    // Runs after a caught exception as well, since the failed statement may be the one that marked
    // the database as unusable.
    follow_database_health(state, services, changes_before);
    return task;
}

}  // namespace brimlet
