#include "ui/handlers/http_request_send.hpp"

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/json_forms.hpp"
#include "protocols/scripts/pre_request.hpp"
#include "protocols/scripts/script_context.hpp"
#include "protocols/scripts/script_json.hpp"
#include "storage/stored_kind.hpp"
#include "ui/handlers/client_choice.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/handlers/recorded_request.hpp"
#include "ui/handlers/send_request_task.hpp"
#include "ui/views/http_request_view/request_credentials.hpp"
#include "ui/message.hpp"
#include "ui/views/common/variable_substitution.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"
#include "util/ascii.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr std::string_view http_request_log_target = "brimlet_client::ui::handlers::http_request";

// A text body that is a JSON array or object goes out as JSON even when the editor says plain text.
void detect_json_body(RequestBody& body) {
    if (body.raw_body_type != RawBodyType::Text) return;
    std::string_view text = trim_unicode_space(body.body_editor.text);
    if (text.empty()) return;
    bool brackets = (text.front() == '[' && text.back() == ']') || (text.front() == '{' && text.back() == '}');
    if (brackets && nlohmann::json::accept(text)) body.raw_body_type = RawBodyType::Json;
}

// A send that stops before it goes out: the toast says why, and so does the response area, where the earlier result
// would otherwise still read as this send's.
AppTask send_failed(AppState& state, AppServices& services, HttpRequestView& tab, std::string text) {
    push_error_toast(state.toasts, text);
    request_view_update(tab, response_msg::SendFailed{std::move(text)}, services.platform.clipboard);
    return {};
}

}  // namespace

void substitute_variables(RequestDocument& document, const StoredPairs& variables) {
    substitute_text(document.url, variables);
    substitute_text(document.body.body_editor.text, variables);
    for (auto& row : document.headers.rows) substitute_text(row.value, variables);
    for (auto& row : document.params.rows) substitute_text(row.value, variables);
    substitute_auth(document.auth, variables);
}

AppTask send_http_request(AppState& state, AppServices& services, std::size_t index) {
    HttpRequestView& tab = state.tabs[index];
    RequestDocument copy = tab.document;
    // Whether the rows stand for the URL's query is decided on the URL as typed, and again once values are in:
    // a placeholder URL whose query the rows also hold sends it once.
    UrlQuerySource query_source = url_query_source(copy.url);
    if (state.active_environment) substitute_variables(copy, state.active_environment->variables);
    query_source = query_source_after_substitution(query_source, copy);

    // A method that names another kind of request is no HTTP method.
    if (method_kind(copy.method) != RequestKind::Http) {
        return send_failed(state, services, tab,
                           fmt::format("{} requests cannot be sent from an HTTP tab", copy.method));
    }
    std::string url(trim_unicode_space(copy.url));
    if (url.empty()) return send_failed(state, services, tab, "URL is required");
    if (!is_absolute_url(url)) return send_failed(state, services, tab, fmt::format("Invalid URL: {}", url));
    // A credential the history left out is not sent as if it were one.
    if (auto missing = missing_credentials(tab.document, tab.left_out); !missing.empty()) {
        return send_failed(state, services, tab, left_out_on_send_text(missing));
    }

    detect_json_body(copy.body);
    const RawBodyType sent_body_type = copy.body.raw_body_type;
    // The scripts are all that is read of the copy after this; its body text moves into the request.
    const std::string pre_request_text = std::move(copy.scripts.pre_request_editor.text);
    const std::string post_response_text = std::move(copy.scripts.post_response_editor.text);
    auto request = build_http_request(std::move(copy), query_source);
    if (!request) {
        return send_failed(state, services, tab,
                           fmt::format("Failed to build request: {}", app_error_display(request.error())));
    }

    // The actions are read from the editors as they stand, so what the Scripts page shows is what runs.
    auto scripts = parse_request_scripts(pre_request_text, post_response_text);
    if (!scripts) {
        return send_failed(state, services, tab,
                           fmt::format("Invalid scripts: {}", app_error_display(scripts.error())));
    }

    ScriptContext context = new_script_context();
    if (state.active_environment) {
        for (const auto& [name, value] : state.active_environment->variables) context.variables[name] = value;
    }
    if (!scripts->pre_request.empty()) {
        if (auto run = apply_pre_request_actions(scripts->pre_request, *request, context); !run) {
            return send_failed(state, services, tab,
                               fmt::format("Pre-request script error: {}", app_error_display(run.error())));
        }
        for (const auto& line : context.logs) push_info_toast(state.toasts, fmt::format("[Pre-request] {}", line));
    }

    auto recorded = recorded_request(tab.document, sent_body_type,
                                     state.active_environment ? &*state.active_environment : nullptr,
                                     scripts->pre_request, *request);
    request_view_update(tab, response_msg::RequestStarted{}, services.platform.clipboard);

    // Settings that cannot make a client fail the send as a failed request does: no other client honours them.
    auto client = choose_client(services, request->config, http_request_log_target);
    if (!client) {
        response_msg::ResponseReceived failed{std::unexpected(std::move(client.error()))};
        return tab_task(tab, runtime::ready_task(Message(message::HttpTab{tab.id, std::move(failed)})));
    }
    SendRequestInput input{std::move(*request), std::move(*client), std::move(scripts->post_response)};

    // A new handle replaces the tab's; an earlier send keeps running and is no longer cancellable.
    runtime::AbortHandle abort = runtime::new_abort_handle();
    tab.abort_handle = abort;
    auto task = runtime::map_task<Message>(
        send_request_task(std::move(input)),
        [tab_id = tab.id, recorded = std::move(recorded), abort](Result<HttpResponse> result) {
            return Message(message::HttpTab{
                tab_id, response_msg::ResponseReceived{std::move(result), recorded, abort}});
        });
    return tab_task(tab, abortable_task(std::move(task), abort));
}

}  // namespace brimlet
