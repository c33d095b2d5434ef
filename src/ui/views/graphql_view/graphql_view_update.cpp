#include "ui/views/graphql_view/graphql_view_update.hpp"

#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "data/header_lookup.hpp"
#include "ui/views/common/auth_editing.hpp"
#include "ui/views/common/header_lines.hpp"
#include "ui/views/graphql_view/query_editing.hpp"
#include "ui/views/graphql_view/query_validation.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

constexpr std::string_view json_content_type = "application/json";

void clear_response(GraphQLView& view) {
    view.response.reset();
    view.response_editor = TextEditorContent{};
    view.status_code.reset();
    view.content_type.reset();
    view.elapsed.reset();
    view.response_size.reset();
}

std::string first_content_type(const HeaderList& headers) {
    const std::string* type = find_header(headers, "content-type");
    return type ? *type : std::string(json_content_type);
}

void show_result(GraphQLView& view, std::expected<GraphQLResult, AppError> result) {
    if (!result) {
        view.status = request_status::Error{fmt::format("Error: {}", app_error_display(result.error()))};
        clear_response(view);
        return;
    }
    GraphQLResult& answer = *result;
    view.status_code = answer.status_code;
    view.elapsed = answer.duration;
    view.response_size = answer.size;
    view.response_headers = headers_without_content_type(answer.headers);
    view.content_type = first_content_type(answer.headers);
    view.response_editor = text_editor_with_text(graphql_response_text(answer.response));
    view.response = std::move(answer.response);
    view.status = request_status::Done{};
}

std::string save_notice(const Result<void>& result, std::string_view success) {
    if (result) return std::string(success);
    return fmt::format("Failed to save: {}", app_error_display(result.error()));
}

void replace_query(GraphQLView& view, std::string text) { view.query_editor = text_editor_with_text(std::move(text)); }

}  // namespace

void graphql_view_update(GraphQLView& view, GraphQLMessage message, const Clipboard& clipboard) {
    namespace m = graphql_message;
    std::visit(
        overloaded{
            [&](m::EndpointChanged& msg) { view.endpoint = std::move(msg.text); },
            [&](m::QueryEditorAction& msg) {
                apply_editor_action(view.query_editor, std::move(msg.action));
                if (view.schema) {
                    view.suggestions = completion_suggestions(*view.schema, view.query_editor.text, max_suggestions);
                }
            },
            [&](m::VariablesEditorAction& msg) { apply_editor_action(view.variables_editor, std::move(msg.action)); },
            [&](m::OperationNameChanged& msg) { view.operation_name = std::move(msg.text); },
            [&](m::RequestTabSelected& msg) { view.request_tab = msg.tab; },
            [&](m::ResponseTabSelected& msg) { view.response_tab = msg.tab; },
            [&](m::HeadersTable& msg) { key_value_table_update(view.headers, std::move(msg.message)); },
            [&](m::AuthTypeSelected& msg) { auth_update(view.auth, msg); },
            [&](m::AuthFieldChanged& msg) { auth_update(view.auth, std::move(msg)); },
            // Every send is numbered, also one whose body fails to build, so no earlier answer replaces its outcome.
            [&](m::Send&) { ++view.send_generation; },
            [&](m::RequestStarted&) {
                view.status = request_status::Sending{};
                clear_response(view);
            },
            [&](m::ResponseReceived& msg) {
                if (msg.generation != view.send_generation) return;
                show_result(view, std::move(msg.result));
            },
            [&](m::CopyResponse&) {
                if (!view.response_editor.text.empty()) write_clipboard_text(clipboard, view.response_editor.text);
            },
            [&](m::CopyResponseHeaders&) {
                if (view.response_headers.empty()) return;
                write_clipboard_text(clipboard, fmt::format("{}", fmt::join(format_header_lines(view.response_headers), "\n")));
            },
            [&](m::CopyResponseBody&) {
                if (!view.response_editor.text.empty()) write_clipboard_text(clipboard, view.response_editor.text);
            },
            [&](m::CopyResponseSelection&) {
                std::string selection = selected_text(view.response_editor);
                if (!selection.empty()) write_clipboard_text(clipboard, std::move(selection));
            },
            [&](m::ResponseEditorAction& msg) { apply_editor_action(view.response_editor, std::move(msg.action)); },
            [&](m::ToggleWrap&) { view.wrap_response = !view.wrap_response; },
            [&](m::ValidateQuery&) { view.validation = validate_graphql_query(view.query_editor.text); },
            [&](m::SetValidation& msg) { view.validation = std::move(msg.result); },
            [&](m::FetchSchema&) {
                view.schema_loading = true;
                ++view.fetch_generation;
            },
            [&](m::SchemaReceived& msg) {
                if (msg.generation != view.fetch_generation) return;
                view.schema_loading = false;
                if (msg.result) {
                    view.schema = std::move(*msg.result);
                } else {
                    view.notice = fmt::format("Schema fetch failed: {}", app_error_display(msg.result.error()));
                }
            },
            [&](m::SchemaSearchChanged& msg) { view.schema_search = std::move(msg.text); },
            [&](m::SelectType& msg) {
                // Deselecting sends no name; an empty one means the same, never a type of that name.
                if (msg.name && msg.name->empty()) msg.name.reset();
                view.selected_type = std::move(msg.name);
            },
            [&](m::InsertField& msg) {
                replace_query(view, insert_field(view.query_editor.text, msg.name, msg.args, msg.type_text));
            },
            [&](m::SaveToHistory&) { view.save_menu_open = false; },
            [&](m::HistorySaved& msg) { view.notice = save_notice(msg.result, "Saved to history"); },
            [&](m::SaveToCollection&) { view.save_menu_open = false; },
            [&](m::CollectionSaved& msg) { view.notice = save_notice(msg.result, "Saved to collection"); },
            [&](m::ToggleSaveMenu&) { view.save_menu_open = !view.save_menu_open; },
            [&](m::ApplySuggestion& msg) {
                replace_query(view, apply_suggestion(view.query_editor.text, msg.text));
                view.suggestions.clear();
            },
            [&](m::TimeoutChanged& msg) { request_settings_update(view.config, std::move(msg)); },
            [&](m::HighlightThemeSelected& msg) { view.highlight_theme = msg.theme; },
            [&](m::Prettify&) { replace_query(view, prettify_query(view.query_editor.text)); },
            [&](m::CopyQuery&) {
                if (!view.query_editor.text.empty()) write_clipboard_text(clipboard, view.query_editor.text);
            },
        },
        message);
}

}  // namespace brimlet
