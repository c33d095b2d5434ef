/*
 * Moves requests between their stored form and the tab, and guards edits that were not kept.
 * kept_request is the snapshot the current texts are compared with: when they differ,
 * open_stored_graphql parks the stored request in pending_open, and answer_open_question later
 * applies or drops it. Each replacement goes through replace_request, which fills the fields,
 * clears the old response and then takes a new snapshot.
 */
#include "ui/views/graphql_view/stored_request.hpp"

#include <utility>

#include "json/json.hpp"
#include "json/value_codec.hpp"
#include "json/value.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"

namespace brimlet {

namespace {

// A linear search; when a key occurs twice, the first entry wins.
const json::Value* member(const json::Value::Object& object, std::string_view key) {
    for (const auto& entry : object) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// Null stands both for a missing member and for one that is not a string, so callers treat the two
// alike.
const std::string* text_member(const json::Value::Object& object, std::string_view key) {
    const json::Value* value = member(object, key);
    return value ? std::get_if<std::string>(&value->value) : nullptr;
}

// The GraphQL body a recorder or a save wrote; one that does not read leaves the editors as they are.
void fill_editors(GraphQLView& view, const std::string& body_json) {
    auto parsed = json::parse<json::Value>(body_json);
    if (!parsed) return;
    const auto* object = std::get_if<json::Value::Object>(&parsed->value);
    if (!object) return;
    const std::string* query = text_member(*object, "query");
    // The last way out before anything is written: a body without a query string leaves the query,
    // the variables and the operation name as they were.
    if (!query) return;
    view.query_editor = text_editor_with_text(*query);
    const json::Value* variables = member(*object, "variables");
    // A null and a missing member both empty the variables editor; an empty object is a value and
    // is shown as text.
    const bool has_variables = variables && !std::holds_alternative<json::Value::Null>(variables->value);
    view.variables_editor = text_editor_with_text(has_variables ? json::value_to_pretty(*variables) : std::string());
    const std::string* operation = text_member(*object, "operationName");
    view.operation_name = operation ? *operation : std::string();
}

// Parts the stored request does not have keep what the view already holds, so the outcome depends
// on the view passed in. The endpoint is always overwritten.
void fill_request(GraphQLView& view, const StoredGraphQLRequest& stored) {
    view.endpoint = stored.endpoint;
    if (stored.body_json) fill_editors(view, *stored.body_json);
    if (stored.headers) replace_key_value_rows(view.headers, *stored.headers);
    if (stored.auth) view.auth = *stored.auth;
}

// Nothing of the replaced request's answer stays beside the new request, nor arrives later.
void clear_response(GraphQLView& view) {
    end_graphql_send(view);
    forget_graphql_response(view);
    view.response_headers.clear();
    // Starting from a fresh pane resets every field of it except the two carried over, the chosen
    // tab and the wrapping.
    ResponsePane cleared;
    cleared.response_tab = view.response_pane.response_tab;
    cleared.wrap_response = view.response_pane.wrap_response;
    view.response_pane = std::move(cleared);
    // What the notice told concerned the request replaced.
    view.notice.reset();
}

void replace_request(GraphQLView& view, const StoredGraphQLRequest& stored) {
    fill_request(view, stored);
    clear_response(view);
    // Has to follow the fill: a snapshot taken earlier would hold the old texts, and the new
    // request would count as edited.
    mark_graphql_request_kept(view);
}

}  // namespace

GraphQLRequestText graphql_request_text(const GraphQLView& view) {
    GraphQLRequestText text;
    text.endpoint = view.endpoint;
    text.query = view.query_editor.text;
    text.variables = view.variables_editor.text;
    text.operation_name = view.operation_name;
    for (const KeyValueRow& row : view.headers.rows) text.headers.emplace_back(row.key, row.value);
    text.auth = view.auth;
    return text;
}

void mark_graphql_request_kept(GraphQLView& view) { view.kept_request = graphql_request_text(view); }

void open_stored_graphql(GraphQLView& view, StoredGraphQLRequest stored) {
    // A newer open supersedes a question still waiting for its answer.
    view.pending_open.reset();
    const GraphQLRequestText now = graphql_request_text(view);
    // The stored request is tried on a separate view first, so the outcome can be compared while
    // the tab itself stays untouched.
    GraphQLView opened = graphql_request_fields(view);
    fill_request(opened, stored);
    // Opening what the tab already shows only marks it as kept and drops the notice; the response
    // stays.
    if (graphql_request_text(opened) == now) {
        view.kept_request = now;
        view.notice.reset();
        return;
    }
    // The texts differ from the last snapshot, so replacing them would lose edits. The request
    // waits in pending_open and the tab keeps its content.
    if (now != view.kept_request) {
        view.pending_open = std::move(stored);
        return;
    }
    replace_request(view, stored);
}

void answer_open_question(GraphQLView& view, bool replace) {
    if (!view.pending_open) return;
    // Moved out and reset before the answer is looked at, so either answer ends the question. On a
    // refusal the stored request is dropped and the tab's texts stay.
    StoredGraphQLRequest stored = std::move(*view.pending_open);
    view.pending_open.reset();
    if (replace) replace_request(view, stored);
}

}  // namespace brimlet
