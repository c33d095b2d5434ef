#pragma once

#include "ui/platform/clipboard.hpp"
#include "ui/views/graphql_view/graphql_message.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"

namespace brimlet {

// Applies one message to the GraphQL tab; copies go to `clipboard`. Never fails and starts nothing: the handler
// does the sending, fetching and saving.
void graphql_view_update(GraphQLView& view, GraphQLMessage message, const Clipboard& clipboard);

}  // namespace brimlet
