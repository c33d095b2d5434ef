#include "ui/handlers/graphql.hpp"

namespace brimlet {

// The GraphQL tab plugs in here; until it exists there is nothing to send.
AppTask handle_graphql_message(App&, GraphQLMessage) { return {}; }

}  // namespace brimlet
