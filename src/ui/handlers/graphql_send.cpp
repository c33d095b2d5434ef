/*
 * Turns the GraphQL tab into an HTTP request and starts a query or a schema fetch. Both starts
 * work on a copy with the variables put in, build the request with graphql_http_request and choose
 * a client for its settings. A step that fails sends its error to the tab as if it were the
 * answer, and an empty task is returned. Otherwise the task carries a generation number that ties
 * its answer to the start it belongs to.
 */
#include "ui/handlers/graphql_send.hpp"

#include <utility>

#include "data/header_lookup.hpp"
#include "ui/handlers/client_choice.hpp"
#include "ui/handlers/graphql_introspection_query.hpp"
#include "ui/handlers/graphql_tasks.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/message.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/overloaded.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {

namespace {

constexpr std::string_view graphql_log_target = "brimlet_client::ui::handlers::graphql";

// What a request is built from, with the environment's variables put in; the tab keeps its placeholders.
GraphQLView substituted_copy(const AppState& state) {
    GraphQLView copy = graphql_request_fields(state.graphql_view);
    // Without an active environment the copy keeps its placeholders as typed.
    if (state.active_environment) substitute_graphql_variables(copy, state.active_environment->variables);
    return copy;
}

}  // namespace

HttpRequest graphql_http_request(const GraphQLView& view, const GraphQLRequestBody& body) {
    HttpRequest request;
    request.method = HttpMethod{HttpMethodKind::POST, {}};
    request.url = view.endpoint;
    for (const KeyValueRow& row : view.headers.rows) {
        if (!row.key.empty()) request.headers.emplace_back(row.key, row.value);
    }
    // This check comes after the header rows are copied, so a content type typed by the user wins
    // over the default.
    if (!find_header(request.headers, "content-type")) request.headers.emplace_back("Content-Type", "application/json");
    // The GraphQL tab sends no OAuth 2.0 token of its own.
    const bool oauth2 = std::holds_alternative<auth::OAuth2>(view.auth);
    // The URL and headers must be filled in before this call, since it may append to either. An
    // OAuth 2.0 auth is swapped for none in this call only; the request's auth field below still
    // holds the original.
    add_authorization_to_url(oauth2 ? Auth(auth::None{}) : view.auth, request.url, request.headers);
    request.body = graphql_body_pretty_json(body);
    request.config = view.config;
    request.auth = view.auth;
    return request;
}

AppTask send_graphql_query(AppState& state, AppServices& services) {
    GraphQLView& view = state.graphql_view;
    graphql_view_update(view, graphql_msg::Send{}, services.platform.clipboard);
    // Read after Send is applied, so an early error and the later answer both carry the number the
    // tab holds for this send.
    const std::uint64_t generation = view.send_generation;
    GraphQLView copy = substituted_copy(state);
    auto body = build_graphql_request(copy);
    if (!body) {
        // The error takes the same route as an engine failure, so the tab handles both in one way.
        graphql_view_update(view, graphql_msg::ResponseReceived{generation, std::unexpected(std::move(body.error()))},
                            services.platform.clipboard);
        return {};
    }
    HttpRequest request = graphql_http_request(copy, *body);
    // Settings that cannot make a client stop the query: no other client would honour them.
    auto client = choose_client(services, request.config, graphql_log_target);
    if (!client) {
        graphql_view_update(view, graphql_msg::ResponseReceived{generation, std::unexpected(std::move(client.error()))},
                            services.platform.clipboard);
        return {};
    }
    // Reached only once the body and the client exist. A send that fails earlier returns before
    // this and leaves a running query alone.
    graphql_view_update(view, graphql_msg::RequestStarted{}, services.platform.clipboard);
    // An earlier query still running would only be dropped on arrival: it ends now.
    if (view.send_abort) view.send_abort->abort();
    runtime::AbortHandle abort = runtime::new_abort_handle();
    // The tab and the task share one handle; storing it here is what lets Cancel reach the running
    // query.
    view.send_abort = abort;
    return abortable_task(graphql_query_task(std::move(request), std::move(*client), generation), std::move(abort));
}

AppTask fetch_graphql_schema(AppState& state, AppServices& services) {
    GraphQLView copy = substituted_copy(state);
    // The tab's own query is not used: the fixed introspection text is sent with both optional
    // parts left out, while the endpoint, headers and auth still come from the tab.
    GraphQLRequestBody body{std::string(INTROSPECTION_QUERY), std::nullopt, std::nullopt};
    HttpRequest request = graphql_http_request(copy, body);
    auto client = choose_client(services, request.config, graphql_log_target);
    if (!client) {
        graphql_view_update(state.graphql_view,
                            graphql_msg::SchemaReceived{state.graphql_view.fetch_generation,
                                                            std::unexpected(std::move(client.error()))},
                            services.platform.clipboard);
        return {};
    }
    // No abort handle is stored for a schema fetch, so starting or cancelling a query does not end
    // it.
    return introspection_task(std::move(request), std::move(*client), state.graphql_view.fetch_generation);
}

}  // namespace brimlet
