/*
 * Routes a GraphQL tab message to the tab's own update, to the work behind it, or to both in that
 * order. Fetching the schema and the two saves change the tab first, so their work starts from the
 * updated state. Sending, fetching and saving to history return what their handlers give; the
 * other cases return an empty task.
 */
#include "ui/handlers/graphql.hpp"

#include <utility>

#include "ui/handlers/graphql_saves.hpp"
#include "ui/handlers/graphql_send.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

AppTask handle_graphql_message(AppState& state, AppServices& services, GraphQLMessage message) {
    auto update = [&](auto msg) {
        graphql_view_update(state.graphql_view, std::move(msg), services.platform.clipboard);
    };
    return std::visit(overloaded{
                          [&](graphql_msg::Send&) { return send_graphql_query(state, services); },
                          [&](graphql_msg::FetchSchema& msg) {
                              update(msg);
                              return fetch_graphql_schema(state, services);
                          },
                          [&](graphql_msg::SaveToHistory& msg) {
                              update(msg);
                              return save_graphql_to_history(state, services);
                          },
                          [&](graphql_msg::HistoryRecorded& msg) {
                              graphql_history_recorded(state, services, msg);
                              return AppTask{};
                          },
                          [&](graphql_msg::SaveToCollection& msg) {
                              // The update gets a copy, because the ids are still read from `msg`
                              // afterwards.
                              update(msg);
                              save_graphql_to_collection(state, services, msg.collection_id, msg.folder_id);
                              return AppTask{};
                          },
                          [&](auto& msg) {
                              // Catches each message type without a lambda of its own; an exact
                              // match above wins over this generic one.
                              update(std::move(msg));
                              return AppTask{};
                          },
                      },
                      message);
}

}  // namespace brimlet
