/*
 * Turns a message for the tab into changes of its state, through one visit over the message's
 * alternatives. Messages about the response area are translated and passed to the shared pane,
 * while a successful answer is unpacked into both the pane and the view's own fields. Send and
 * FetchSchema advance a counter, and an answer is applied only when it carries the current number.
 * Outcomes of saving, fetching, inserting and cancelling go to the single notice, where a later
 * one overwrites an earlier one.
 */
#include "ui/views/graphql_view/graphql_view_update.hpp"

#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "data/header_lookup.hpp"
#include "ui/views/common/auth_editing.hpp"
#include "ui/views/common/collection_save_outcome.hpp"
#include "ui/views/common/header_lines.hpp"
#include "ui/views/common/response_search_state.hpp"
#include "ui/views/graphql_view/field_insertion.hpp"
#include "ui/views/graphql_view/graphql_display_text.hpp"
#include "ui/views/graphql_view/query_editing.hpp"
#include "ui/views/graphql_view/query_validation.hpp"
#include "ui/views/graphql_view/stored_request.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

constexpr std::string_view json_content_type = "application/json";

// The lookup gives null when the header is absent, and the pane then gets the JSON type, the usual
// one for a GraphQL answer.
std::string first_content_type(const HeaderList& headers) {
    const std::string* type = find_header(headers, "content-type");
    return type ? *type : std::string(json_content_type);
}

// The response side's own messages behave as in the HTTP tab.
void update_pane(GraphQLView& view, ResponsePaneMessage message, const Clipboard& clipboard) {
    response_pane_update(view.response_pane, std::move(message), clipboard);
}

// The response search works as the HTTP tab's, over the shown response text.
void search_response(GraphQLView& view, SearchMessage message) {
    // With a cut body, the search does not reach the part that was left out.
    response_search_update(view.response_pane.search, std::move(message), view.response_pane.response_editor.text);
}

// Takes over the outcome of the current send. A failure is handed to the pane as a failed response
// and ends here. A success fills the pane field by field, because its text comes from
// graphql_display_text and not from a raw HTTP body.
void show_result(GraphQLView& view, std::expected<GraphQLResult, AppError> result, const Clipboard& clipboard) {
    // Has to come before the failure branch returns, or copy_body could still find the whole text
    // of an earlier answer.
    forget_graphql_response(view);
    if (!result) {
        update_pane(view, response_msg::ResponseReceived{std::unexpected(std::move(result.error()))}, clipboard);
        return;
    }
    GraphQLResult& answer = *result;
    ResponsePane& pane = view.response_pane;
    pane.response_status = answer.status_code;
    pane.response_duration = answer.duration;
    pane.response_size = answer.size;
    pane.response_content_type = first_content_type(answer.headers);
    view.response_headers = headers_without_content_type(answer.headers);
    // The Headers tab lists the headers of the response; the body is the only rendering of data and errors.
    HttpResponse headers_only;
    headers_only.headers = view.response_headers;
    // The pane holds a shared pointer to a const response, so the headers are filled in first and
    // the object is then moved in. Its other members keep their defaults.
    pane.response = std::make_shared<const HttpResponse>(std::move(headers_only));
    // Reads the response and the unread body, so it must run before both are moved into the view
    // below.
    GraphQLDisplayText shown = graphql_display_text(answer.response, answer.unread_body, answer.size);
    pane.response_editor = text_editor_with_text(std::move(shown.text));
    pane.response_text_cut = shown.cut;
    view.response = std::move(answer.response);
    view.unread_body = std::move(answer.unread_body);
    // Ends the sending state, so a Cancel that comes after the answer changes nothing.
    pane.status = request_status::Done{};
}

// The body's text, or the whole answer when the shown text is only its start.
void copy_body(GraphQLView& view, const Clipboard& clipboard) {
    // Both conditions are needed: without a stored response there is nothing to build the whole
    // text from, and the pane's own copy is used.
    if (view.response_pane.response_text_cut && view.response) {
        write_clipboard_text(clipboard, graphql_whole_text(*view.response, view.unread_body));
        return;
    }
    update_pane(view, response_msg::CopyResponseBody{}, clipboard);
}

GraphQLNotice failure_notice(std::string text) { return GraphQLNotice{std::move(text), NoticeTone::Failure}; }

GraphQLNotice save_failed_notice(std::string_view reason) {
    return failure_notice(fmt::format("Failed to save: {}", reason));
}

// The editor content is replaced as a whole, so the old cursor and anchor do not survive. A caller
// that wants the cursor in a certain place sets it afterwards.
void replace_query(GraphQLView& view, std::string text) { view.query_editor = text_editor_with_text(std::move(text)); }

}  // namespace

// The message is owned here and visited as an lvalue, so the handlers bind to its alternative by
// reference and can move texts and results out of it.
void graphql_view_update(GraphQLView& view, GraphQLMessage message, const Clipboard& clipboard) {
    std::visit(
        overloaded{
            [&](graphql_msg::EndpointChanged& msg) { view.endpoint = std::move(msg.text); },
            [&](graphql_msg::QueryEditorAction& msg) {
                apply_editor_action(view.query_editor, std::move(msg.action));
                // The list is rebuilt after every editor action, plain cursor moves included, from
                // the word that ends the text and not the one at the cursor. Without a schema
                // there are no names to offer and the list is left alone.
                if (view.schema) {
                    view.suggestions = completion_suggestions(*view.schema, view.query_editor.text, max_suggestions);
                }
            },
            [&](graphql_msg::VariablesEditorAction& msg) {
                apply_editor_action(view.variables_editor, std::move(msg.action));
            },
            [&](graphql_msg::OperationNameChanged& msg) { view.operation_name = std::move(msg.text); },
            [&](graphql_msg::RequestTabSelected& msg) { view.request_tab = msg.tab; },
            [&](graphql_msg::ResponseTabSelected& msg) {
                update_pane(view,
                            response_msg::ResponseTabSelected{
                                msg.tab == GraphQLResponseTab::Headers ? ResponseTab::Headers : ResponseTab::Body},
                            clipboard);
            },
            [&](graphql_msg::HeadersTable& msg) { key_value_table_update(view.headers, std::move(msg.message)); },
            [&](auth_msg::AuthTypeSelected& msg) { auth_update(view.auth, msg); },
            [&](auth_msg::AuthFieldChanged& msg) { auth_update(view.auth, std::move(msg)); },
            // Every send is numbered, also one whose body fails to build, so no earlier answer replaces its outcome.
            [&](graphql_msg::Send&) {
                // Once this goes from 4 to 5, a late answer to send 4 no longer matches and is
                // dropped.
                ++view.send_generation;
                // The cancel concerned the send before; this one has an outcome of its own.
                if (view.notice && view.notice->text == graphql_cancelled_notice) view.notice.reset();
            },
            [&](graphql_msg::RequestStarted&) {
                // From here until the new answer, copy_body cannot reach the whole text of the
                // previous one.
                forget_graphql_response(view);
                update_pane(view, response_msg::RequestStarted{}, clipboard);
            },
            [&](graphql_msg::ResponseReceived& msg) {
                // A stale answer has to return before the next line, since the abort handle may by
                // then belong to a newer send.
                if (msg.generation != view.send_generation) return;
                // This send is over, so no handle may remain for end_graphql_send to abort.
                view.send_abort.reset();
                show_result(view, std::move(msg.result), clipboard);
            },
            // The Copy button shows only with a response, so it copies what the body copies.
            [&](graphql_msg::CopyResponse&) { copy_body(view, clipboard); },
            [&](graphql_msg::CopyResponseHeaders&) {
                // With no headers the clipboard keeps its contents instead of being overwritten
                // with an empty text.
                if (view.response_headers.empty()) return;
                write_clipboard_text(clipboard, fmt::format("{}", fmt::join(format_header_lines(view.response_headers), "\n")));
            },
            [&](graphql_msg::CopyResponseBody&) { copy_body(view, clipboard); },
            [&](graphql_msg::CopyResponseSelection&) {
                update_pane(view, response_msg::CopyResponseSelection{}, clipboard);
            },
            [&](graphql_msg::ResponseEditorAction& msg) {
                update_pane(view, response_msg::ResponseEditorAction{std::move(msg.action)}, clipboard);
            },
            [&](graphql_msg::ToggleWrap&) { update_pane(view, response_msg::ToggleWrap{}, clipboard); },
            [&](search_msg::ToggleSearch& msg) { search_response(view, msg); },
            [&](search_msg::SearchChanged& msg) { search_response(view, std::move(msg)); },
            [&](search_msg::NextMatch& msg) { search_response(view, msg); },
            [&](search_msg::PreviousMatch& msg) { search_response(view, msg); },
            [&](graphql_msg::ValidateQuery&) { view.validation = validate_graphql_query(view.query_editor.text); },
            [&](graphql_msg::SetValidation& msg) { view.validation = std::move(msg.result); },
            [&](graphql_msg::FetchSchema&) {
                view.schema_loading = true;
                // The loading flag stays set until the answer with this number arrives. After two
                // quick fetches, the answer to the first neither clears the flag nor replaces the
                // schema.
                ++view.fetch_generation;
            },
            [&](graphql_msg::SchemaReceived& msg) {
                if (msg.generation != view.fetch_generation) return;
                view.schema_loading = false;
                // A new schema replaces the old one whole. After a failure the earlier schema
                // stays in use and only the notice tells of it.
                if (msg.result) {
                    view.schema = std::move(*msg.result);
                } else {
                    view.notice = failure_notice(fmt::format("Schema fetch failed: {}", app_error_display(msg.result.error())));
                }
            },
            [&](graphql_msg::SchemaSearchChanged& msg) { view.schema_search = std::move(msg.text); },
            [&](graphql_msg::SelectType& msg) {
                // Deselecting sends no name; an empty one means the same, never a type of that name.
                if (msg.name && msg.name->empty()) msg.name.reset();
                view.selected_type = std::move(msg.name);
            },
            [&](graphql_msg::InsertField& msg) {
                // The explorer lists the fields of the selected type.
                std::optional<std::string_view> parent;
                // This is a view into the selected type's string, which must stay unchanged until
                // insert_field has returned.
                if (view.selected_type) parent = *view.selected_type;
                // The schema is passed as a pointer, null until one has been fetched. The result
                // is either the complete new query text or an error, and on an error the query
                // stays as it was.
                auto inserted = insert_field(view.query_editor.text, view.schema ? &*view.schema : nullptr,
                                             FieldToInsert{msg.name, msg.args, msg.type_text, parent});
                if (inserted) {
                    replace_query(view, std::move(*inserted));
                } else {
                    view.notice = failure_notice(app_error_message(inserted.error()));
                }
            },
            [&](graphql_msg::SaveToHistory&) { view.save_menu_open = false; },
            // The handler stores the recording and hands the tab its outcome as HistorySaved.
            [&](graphql_msg::HistoryRecorded&) {},
            [&](graphql_msg::HistorySaved& msg) {
                if (msg.result) {
                    // The tone is not given because Success is its default.
                    view.notice = GraphQLNotice{"Saved to history"};
                } else {
                    view.notice = save_failed_notice(app_error_display(msg.result.error()));
                }
            },
            [&](graphql_msg::SaveToCollection&) { view.save_menu_open = false; },
            [&](graphql_msg::CollectionSaved& msg) {
                // The shared function words both outcomes, so only the tone is chosen here.
                view.notice = GraphQLNotice{collection_save_text(msg.result),
                                            msg.result ? NoticeTone::Success : NoticeTone::Failure};
            },
            [&](graphql_msg::ToggleSaveMenu&) { view.save_menu_open = !view.save_menu_open; },
            [&](graphql_msg::ApplySuggestion& msg) {
                // Replaces the word that ends the text, wherever the cursor stood: "{ cou" with
                // the suggestion "countries" becomes "{ countries", and the cursor then goes to
                // 11.
                replace_query(view, apply_suggestion(view.query_editor.text, msg.text));
                // Typing goes on after the name, which ends the text.
                view.query_editor.cursor = view.query_editor.anchor = view.query_editor.text.size();
                // The word is complete, so the list closes. The next editor action fills it again
                // while there is a schema.
                view.suggestions.clear();
            },
            [&](graphql_msg::DismissSuggestions&) { view.suggestions.clear(); },
            [&](settings_msg::TimeoutChanged& msg) { request_settings_update(view.config, std::move(msg)); },
            [&](graphql_msg::HighlightThemeSelected& msg) { view.highlight_theme = msg.theme; },
            [&](graphql_msg::Prettify&) { replace_query(view, prettify_query(view.query_editor.text)); },
            [&](graphql_msg::CopyQuery&) {
                // An empty query leaves the clipboard as it is.
                if (!view.query_editor.text.empty()) write_clipboard_text(clipboard, view.query_editor.text);
            },
            [&](graphql_msg::CopyNotice&) {
                if (view.notice) write_clipboard_text(clipboard, view.notice->text);
            },
            [&](graphql_msg::Cancel&) {
                // Without this check, a Cancel with nothing running would raise the generation,
                // set the pane to idle and replace the current notice.
                if (!std::holds_alternative<request_status::Sending>(view.response_pane.status)) return;
                // Raises the generation as well, so an answer that still arrives cannot turn the
                // idle pane into a finished one.
                end_graphql_send(view);
                view.response_pane.status = request_status::Idle{};
                // Send recognises this notice by its text in order to clear it, so both places
                // must use the same constant.
                view.notice = GraphQLNotice{std::string(graphql_cancelled_notice), NoticeTone::Plain};
            },
            [&](graphql_msg::ConfirmOpen&) { answer_open_question(view, true); },
            [&](graphql_msg::CancelOpen&) { answer_open_question(view, false); },
        },
        message);
}

}  // namespace brimlet
