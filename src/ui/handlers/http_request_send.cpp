#include "ui/handlers/http_request_send.hpp"

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/json_forms.hpp"
#include "protocols/scripts/pre_request.hpp"
#include "protocols/scripts/script_context.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/handlers/send_request_task.hpp"
#include "ui/message.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/request_view_update.hpp"
#include "util/ascii.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr std::string_view log_target = "brimlet_client::ui::handlers::http_request";

void substitute(std::string& text, const StoredPairs& variables) {
    for (const auto& [name, value] : variables) replace_placeholder(text, name, value);
}

void substitute_auth(Auth& auth, const StoredPairs& variables) {
    auto apply = [&](auto&... texts) { (substitute(texts, variables), ...); };
    std::visit(overloaded{
                   [](auth::None&) {},
                   [&](auth::BearerToken& bearer) { apply(bearer.token); },
                   [&](auth::Basic& basic) { apply(basic.user, basic.pass); },
                   [&](auth::ApiKey& key) { apply(key.key, key.value); },
                   [&](auth::Digest& digest) { apply(digest.user, digest.pass); },
                   [&](auth::OAuth2& oauth2) {
                       OAuth2Config& c = oauth2.config;
                       apply(c.auth_url, c.token_url, c.device_auth_url, c.client_id, c.client_secret, c.scopes,
                             c.redirect_uri, c.access_token, c.refresh_token);
                   },
               },
               auth);
}

// A text body that is a JSON array or object goes out as JSON even when the editor says plain text.
void detect_json_body(RequestBody& body) {
    if (body.raw_body_type != RawBodyType::Text) return;
    std::string_view text = trim_unicode_space(body.body_editor.text);
    if (text.empty()) return;
    bool brackets = (text.front() == '[' && text.back() == ']') || (text.front() == '{' && text.back() == '}');
    if (brackets && nlohmann::json::accept(text)) body.raw_body_type = RawBodyType::Json;
}

HttpClient choose_client(App& app, const RequestConfig& config) {
    if (!needs_own_client(config)) return app.http_client;
    std::string key = client_cache_key(config);
    if (auto cached = app.client_cache.find(key); cached != app.client_cache.end()) return cached->second;
    auto built = build_http_client(config);
    if (!built) {
        logger(log_target)->error("Failed to build custom client: {}", app_error_display(built.error()));
        return app.http_client;
    }
    app.client_cache.emplace(std::move(key), *built);
    return *built;
}

}  // namespace

void substitute_variables(RequestDocument& document, const StoredPairs& variables) {
    substitute(document.url, variables);
    substitute(document.body.body_editor.text, variables);
    for (auto& row : document.headers.rows) substitute(row.value, variables);
    for (auto& row : document.params.rows) substitute(row.value, variables);
    substitute_auth(document.auth, variables);
}

std::optional<std::string> history_request_json(const HttpRequest& request) {
    HttpRequest stored = request;
    if (stored.auth) {
        if (const auto* oauth2 = std::get_if<auth::OAuth2>(&*stored.auth); oauth2 && !oauth2->config.access_token.empty()) {
            const std::string sent = "Bearer " + oauth2->config.access_token;
            for (auto& [name, value] : stored.headers) {
                if (ascii_iequals(name, "Authorization") && value == sent) value = "Bearer ";
            }
        }
        // The stored form of every auth that reaches the database.
        auto storage_json = auth_to_storage_json(*stored.auth);
        if (!storage_json) return std::nullopt;
        auto storage_auth = deserialize_auth(*storage_json);
        if (!storage_auth) return std::nullopt;
        stored.auth = std::move(*storage_auth);
    }
    return serialize_http_request(stored);
}

bool needs_own_client(const RequestConfig& config) {
    return config.proxy_url || config.proxy || !config.tls.verify_ssl || config.tls.ca_cert_path ||
           config.tls.client_cert_path;
}

std::string client_cache_key(const RequestConfig& config) {
    std::string proxy;
    if (config.proxy_url) {
        proxy = *config.proxy_url;
    } else if (config.proxy) {
        proxy = fmt::format("{}:{}", config.proxy->url, config.proxy->auth ? config.proxy->auth->username : "");
    }
    const TlsConfig& tls = config.tls;
    return fmt::format("{}|{}|{}|{}|{}|{}", proxy, tls.verify_ssl ? "true" : "false", tls.ca_cert_path.value_or(""),
                       tls.client_cert_path.value_or(""), tls.client_key_path.value_or(""),
                       config.timeout.whole_millis());
}

AppTask send_http_request(App& app, std::size_t index) {
    HttpRequestView& tab = app.tabs[index];
    RequestDocument copy = tab.document;
    // Whether the rows stand for the URL's query is decided on the URL as typed, and again once values are in:
    // a placeholder URL whose query the rows also hold sends it once.
    UrlQuerySource query_source = url_query_source(copy.url);
    if (app.active_environment) substitute_variables(copy, app.active_environment->variables);
    query_source = query_source_after_substitution(query_source, copy);

    std::string url(trim_unicode_space(copy.url));
    if (url.empty()) {
        push_error_toast(app.toasts, "URL is required");
        return {};
    }
    if (!is_absolute_url(url)) {
        push_error_toast(app.toasts, fmt::format("Invalid URL: {}", url));
        return {};
    }

    detect_json_body(copy.body);
    auto request = build_http_request(copy, query_source);
    if (!request) {
        push_error_toast(app.toasts, fmt::format("Failed to build request: {}", app_error_display(request.error())));
        return {};
    }

    ScriptContext context = new_script_context();
    if (app.active_environment) {
        for (const auto& [name, value] : app.active_environment->variables) context.variables[name] = value;
    }
    if (!copy.scripts.pre_request_actions.empty()) {
        if (auto run = apply_pre_request_actions(copy.scripts.pre_request_actions, *request, context); !run) {
            push_error_toast(app.toasts, fmt::format("Pre-request script error: {}", app_error_display(run.error())));
            return {};
        }
        for (const auto& line : context.logs) push_info_toast(app.toasts, fmt::format("[Pre-request] {}", line));
    }

    std::optional<std::string> request_json = history_request_json(*request);
    tab.request_json = request_json;
    request_view_update(tab, http_request_message::RequestStarted{}, app.platform.clipboard);

    HttpClient client = choose_client(app, request->config);
    std::string sent_url = request->url;
    std::string sent_method = http_method_to_string(request->method);
    SendRequestInput input{std::move(*request), std::move(client), copy.scripts.post_response_actions, std::move(sent_url),
                           std::move(sent_method)};

    // A new handle replaces the tab's; an earlier send keeps running and is no longer cancellable.
    runtime::AbortHandle abort = runtime::new_abort_handle();
    tab.abort_handle = abort;
    auto task = runtime::map_task<Message>(
        send_request_task(std::move(input)),
        [tab_id = tab.id, request_json = std::move(request_json), abort](Result<HttpResponse> result) {
            return Message(message::HttpTab{
                tab_id, http_request_message::ResponseReceived{std::move(result), request_json, abort}});
        });
    return tab_task(tab, abortable_task(std::move(task), abort));
}

}  // namespace brimlet
