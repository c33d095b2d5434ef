#pragma once

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/views/graphql_view/graphql_message.hpp"

namespace brimlet {

// The GraphQL tab's messages: Send, FetchSchema, SaveToHistory and SaveToCollection do their work here (the last
// three after applying the message to the tab); every other one only changes the tab.
AppTask handle_graphql_message(AppState& state, AppServices& services, GraphQLMessage message);

}  // namespace brimlet
