/*
 * Starts a test GraphQL server, posts the program's own introspection query to it through the
 * program's own HTTP client, and keeps the reply body until the process ends, so that every caller
 * works on the same bytes.
 */
#pragma once

#include <stdexcept>
#include <string>

#include "http_client/client.hpp"
#include "http_client/execute.hpp"
#include "support/graphql_peer.hpp"
#include "ui/handlers/graphql_introspection_query.hpp"
#include "ui/views/graphql_view/request_body.hpp"

namespace brimlet::bench {

// GitHub's introspection reply (about 2.6 MB), asked once of graphql-js serving GitHub's public schema on loopback.
inline const std::string& github_introspection_reply() {
    // A throw in here leaves the static unset, so the next call runs the whole exchange again.
    static const std::string body = [] {
        test::GraphQLPeer github("github");
        HttpRequest request;
        request.method = HttpMethod{HttpMethodKind::POST, {}};
        request.url = github.url();
        request.headers = {{"Content-Type", "application/json"}};
        request.body = graphql_body_pretty_json({std::string(INTROSPECTION_QUERY), std::nullopt, std::nullopt});
        auto client = build_http_client(request_config_default());
        // A client that could not be built becomes a failed response, so the one check below
        // reports either error.
        auto response = client ? execute_request(*client, request) : Result<HttpResponse>(std::unexpected(client.error()));
        if (!response) throw std::runtime_error(app_error_display(response.error()));
        return response->body;
    }();
    return body;
}

}  // namespace brimlet::bench
