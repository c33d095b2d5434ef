/*
 * Builds the tab's starting state and the small state changes that its update code shares. Ending
 * a send and forgetting an answer are separate steps.
 */
#include "ui/views/graphql_view/graphql_view.hpp"

namespace brimlet {

GraphQLView new_graphql_view() {
    GraphQLView view;
    view.endpoint = std::string(default_graphql_endpoint);
    view.query_editor = text_editor_with_text("{\n  countries {\n    code\n    name\n    emoji\n  }\n}");
    view.headers = new_key_value_table("Add Header");
    view.config = request_config_default();
    // Comes after the fields are filled, so the sample itself counts as the kept request.
    mark_graphql_request_kept(view);
    return view;
}

void end_graphql_send(GraphQLView& view) {
    if (view.send_abort) view.send_abort->abort();
    view.send_abort.reset();
    // With the number moved on, an answer already queued fails the generation check in
    // ResponseReceived.
    ++view.send_generation;
}

void forget_graphql_response(GraphQLView& view) {
    view.response.reset();
    view.unread_body.reset();
    view.response_pane.response_text_cut = false;
}

GraphQLView graphql_request_fields(const GraphQLView& view) {
    GraphQLView copy;
    copy.endpoint = view.endpoint;
    copy.query_editor = view.query_editor;
    copy.variables_editor = view.variables_editor;
    copy.operation_name = view.operation_name;
    copy.headers = view.headers;
    copy.auth = view.auth;
    copy.config = view.config;
    return copy;
}

}  // namespace brimlet
