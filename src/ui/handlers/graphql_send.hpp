#pragma once

// Sending from the GraphQL tab: the HTTP request built from the tab, and the starts of a query and a schema fetch.

#include "data/http_request.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"
#include "ui/views/graphql_view/request_body.hpp"

namespace brimlet {

// The POST of `body` (indented JSON) to the view's endpoint with the header rows whose key is not empty, a JSON
// content type unless a row names one, and the authorization of a bearer token, basic credentials or an API key
// (a header, or a query parameter appended to the URL). A digest auth travels in the request for the engine to
// answer a challenge with; OAuth 2.0 adds nothing here.
HttpRequest graphql_http_request(const GraphQLView& view, const GraphQLRequestBody& body);

// Send: builds the body from the tab with the active environment's variables put in (a body that fails to build
// becomes the tab's error, with no task), marks the tab as sending and returns the query task, which the tab's
// Cancel aborts.
AppTask send_graphql_query(AppState& state, AppServices& services);

// FetchSchema (already applied to the tab): returns the introspection task for the tab's endpoint and settings.
AppTask fetch_graphql_schema(AppState& state, AppServices& services);

}  // namespace brimlet
