#pragma once

#include "ui/app.hpp"
#include "ui/app_task.hpp"
#include "ui/views/graphql_view.hpp"

namespace brimlet {

AppTask handle_graphql_message(App& app, GraphQLMessage message);

}  // namespace brimlet
