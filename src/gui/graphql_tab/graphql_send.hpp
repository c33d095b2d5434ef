#pragma once

#include <functional>

#include "ui/views/graphql_view/graphql_message.hpp"

namespace brimlet::gui::graphql_tab {

// How the GraphQL tab's widgets hand a user's action on; the owner wraps it into the application's message.
using SendGraphQL = std::function<void(GraphQLMessage)>;

}  // namespace brimlet::gui::graphql_tab
