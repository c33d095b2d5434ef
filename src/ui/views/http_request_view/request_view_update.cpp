#include "ui/views/http_request_view/request_view_update.hpp"

#include <fmt/format.h>

#include "codegen/code_snippet.hpp"
#include "import/curl.hpp"
#include "ui/views/http_request_view/build_http_request.hpp"
#include "ui/views/http_request_view/response_display.hpp"
#include "ui/views/http_request_view/response_search.hpp"
#include "ui/views/http_request_view/url_params.hpp"
#include "util/number_text.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace m = http_request_message;

namespace {

template <class Row>
Row* find_row(std::vector<Row>& rows, std::uint64_t id) {
    for (auto& row : rows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

Auth empty_auth(AuthType kind) {
    switch (kind) {
        case AuthType::None: return auth::None{};
        case AuthType::BearerToken: return auth::BearerToken{};
        case AuthType::Basic: return auth::Basic{};
        case AuthType::ApiKey: return auth::ApiKey{};
        case AuthType::Digest: return auth::Digest{};
        case AuthType::OAuth2: return auth::OAuth2{default_oauth2_config()};
    }
    return auth::None{};
}

bool starts_curl_command(std::string_view text) {
    // Leading white space is skipped; "curl" must be lower case and followed by exactly one space.
    return trim_unicode_space_start(text).starts_with("curl ");
}

void import_curl_command(HttpRequestView& tab, CurlCommand command) {
    set_url_and_mirror_query(tab, std::move(command.url));
    tab.method = std::move(command.method);
    if (command.body) tab.body_editor = text_editor_with_text(std::move(*command.body));
    replace_key_value_rows(tab.headers, command.headers);
    if (command.user && command.password) {
        if (command.digest) tab.auth = auth::Digest{*command.user, *command.password};
        else tab.auth = auth::Basic{*command.user, *command.password};
    }
    if (command.insecure) tab.request_config.tls.verify_ssl = false;
    if (!command.form_fields.empty()) {
        tab.body_mode = BodyMode::Multipart;
        tab.multipart_rows.clear();
        for (std::size_t i = 0; i < command.form_fields.size(); ++i) {
            auto& [name, value] = command.form_fields[i];
            std::uint64_t id = tab.multipart_rows.size();
            // The part says whether the value is a text or a file's path behind its "@" or "<".
            bool file = i < command.form_parts.size() ? command.form_parts[i].kind != CurlFormKind::Text
                                                      : value.starts_with('@');
            if (file) {
                tab.multipart_rows.push_back({std::move(name), value.substr(1), id, MultipartKind::File});
            } else {
                tab.multipart_rows.push_back({std::move(name), std::move(value), id, MultipartKind::Text});
            }
        }
        tab.next_multipart_id = tab.multipart_rows.size();
    }
}

void url_changed(HttpRequestView& tab, std::string text) {
    if (starts_curl_command(text)) {
        // A text that does not read as a command stays as typed; nothing is reported.
        if (auto command = parse_curl_command(text)) return import_curl_command(tab, std::move(*command));
        tab.url = std::move(text);
        return;
    }
    set_url_and_mirror_query(tab, std::move(text));
}

void clear_response(HttpRequestView& tab) {
    tab.response.reset();
    tab.response_content_type.reset();
    tab.response_status.reset();
    tab.response_duration.reset();
    tab.response_size.reset();
    tab.response_editor = TextEditorContent{};
}

void show_response(HttpRequestView& tab, std::expected<HttpResponse, AppError> result) {
    if (!result) {
        tab.status = request_status::Error{fmt::format("Error: {}", app_error_display(result.error()))};
        clear_response(tab);
        return;
    }
    HttpResponse& response = *result;
    ResponseDisplay display = prepare_response_display(response);
    tab.response_status = response.status;
    tab.response_duration = response.duration;
    tab.response_size = response.size;
    tab.response_content_type = std::move(display.content_type);
    // The preview belongs to this response only; a response without one leaves none behind.
    if (display.image_bytes) {
        tab.response_image = ImageBytes{std::move(display.image_bytes)};
        tab.show_image = true;
    } else {
        tab.response_image.reset();
    }
    tab.response_editor = text_editor_with_text(std::move(display.text));
    tab.response = std::move(response);
    tab.status = request_status::Done{};
}

void refresh_snippet(HttpRequestView& tab) {
    auto request = build_http_request(tab);
    if (!request) return;
    tab.snippet_editor = text_editor_with_text(generate_code_snippet(*request, tab.snippet_language));
}

template <class T, class Set>
void parse_number(const std::string& text, Set set) {
    if (auto value = parse_strict_unsigned<T>(text)) set(*value);
}

std::optional<std::string> optional_text(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// The proxy with credentials, its URL taken from the proxy URL setting when there is one.
ProxyConfig& proxy_with_auth(RequestConfig& config) {
    std::string url = config.proxy_url ? *config.proxy_url : config.proxy ? config.proxy->url : std::string();
    std::optional<ProxyAuth> auth = config.proxy ? config.proxy->auth : std::nullopt;
    config.proxy = ProxyConfig{std::move(url), auth.value_or(ProxyAuth{})};
    return *config.proxy;
}

}  // namespace

void search_response_body(HttpRequestView& tab) {
    tab.search_matches.clear();
    tab.current_match = 0;
    if (tab.search_text.empty()) return;
    tab.search_matches = find_search_matches(tab.response_editor.text, tab.search_text);
}

void request_view_update(HttpRequestView& tab, HttpRequestMessage message) {
    request_view_update(tab, std::move(message), Clipboard{});
}

void request_view_update(HttpRequestView& tab, HttpRequestMessage message, const Clipboard& clipboard) {
    RequestConfig& config = tab.request_config;
    std::visit(
        overloaded{
            [&](m::UrlChanged& msg) { url_changed(tab, std::move(msg.text)); },
            [&](m::MethodSelected& msg) { tab.method = std::move(msg.text); },
            [&](m::RequestTabSelected& msg) { tab.request_tab = msg.tab; },
            [&](m::ResponseTabSelected& msg) { tab.response_tab = msg.tab; },
            [&](m::ScriptTabSelected& msg) { tab.script_tab = msg.tab; },
            [&](m::RawBodyTypeSelected& msg) { tab.raw_body_type = msg.type; },
            [&](m::BodyModeSelected& msg) { tab.body_mode = msg.mode; },
            [&](m::HighlightThemeSelected& msg) { tab.highlight_theme = msg.theme; },
            [&](m::AuthTypeSelected& msg) { tab.auth = empty_auth(msg.kind); },
            [&](m::AuthFieldChanged& msg) { apply_auth_edit(tab.auth, std::move(msg.edit)); },
            [&](m::HeadersTable& msg) { key_value_table_update(tab.headers, std::move(msg.message)); },
            [&](m::ParamsTable& msg) {
                key_value_table_update(tab.params, std::move(msg.message));
                show_rows_query_in_url(tab);
            },
            [&](m::BodyEditorAction& msg) { apply_editor_action(tab.body_editor, std::move(msg.action)); },
            [&](m::ResponseEditorAction& msg) { apply_editor_action(tab.response_editor, std::move(msg.action)); },
            [&](m::PreRequestEditorAction& msg) { apply_editor_action(tab.pre_request_editor, std::move(msg.action)); },
            [&](m::PostResponseEditorAction& msg) {
                apply_editor_action(tab.post_response_editor, std::move(msg.action));
            },
            [&](m::RequestStarted&) {
                tab.status = request_status::Sending{};
                clear_response(tab);
                tab.response_image.reset();
                tab.show_image = false;
            },
            [&](m::ResponseReceived& msg) { show_response(tab, std::move(msg.result)); },
            [&](m::RequestCancelled&) { tab.status = request_status::Idle{}; },
            [&](m::CopyResponse&) {
                if (std::holds_alternative<request_status::Done>(tab.status)) {
                    write_clipboard_text(clipboard, tab.response_editor.text);
                } else if (const auto* error = std::get_if<request_status::Error>(&tab.status)) {
                    write_clipboard_text(clipboard, error->text);
                }
            },
            [&](m::CopyResponseBody&) {
                if (!tab.response_editor.text.empty()) write_clipboard_text(clipboard, tab.response_editor.text);
            },
            [&](m::CopyResponseSelection&) {
                std::string selection = selected_text(tab.response_editor);
                if (!selection.empty()) write_clipboard_text(clipboard, std::move(selection));
            },
            [&](m::CopySnippet&) { write_clipboard_text(clipboard, tab.snippet_editor.text); },
            [&](m::CopyUserCode& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
            [&](m::CopyAccessToken& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
            [&](m::CopyRefreshToken& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
            [&](m::TimeoutChanged& msg) {
                parse_number<std::uint64_t>(msg.text, [&](std::uint64_t secs) { config.timeout = Duration{secs, 0}; });
            },
            [&](m::FollowRedirectsToggled& msg) {
                config.redirect_policy =
                    msg.on ? RedirectPolicy(redirect_policy::Follow{}) : RedirectPolicy(redirect_policy::NoFollow{});
            },
            [&](m::MaxRedirectsChanged& msg) {
                parse_number<std::uint32_t>(
                    msg.text, [&](std::uint32_t count) { config.redirect_policy = redirect_policy::Limited{count}; });
            },
            [&](m::MaxRetriesChanged& msg) {
                parse_number<std::uint32_t>(msg.text, [&](std::uint32_t count) { config.retry.max_retries = count; });
            },
            [&](m::BackoffChanged& msg) {
                parse_number<std::uint64_t>(msg.text, [&](std::uint64_t ms) { config.retry.backoff_ms = ms; });
            },
            [&](m::ProxyUrlChanged& msg) { config.proxy_url = optional_text(std::move(msg.text)); },
            [&](m::ProxyUsernameChanged& msg) { proxy_with_auth(config).auth->username = std::move(msg.text); },
            [&](m::ProxyPasswordChanged& msg) { proxy_with_auth(config).auth->password = std::move(msg.text); },
            [&](m::VerifySslToggled& msg) { config.tls.verify_ssl = msg.on; },
            [&](m::CaCertPathChanged& msg) { config.tls.ca_cert_path = optional_text(std::move(msg.text)); },
            [&](m::ClientCertPathChanged& msg) { config.tls.client_cert_path = optional_text(std::move(msg.text)); },
            [&](m::ClientKeyPathChanged& msg) { config.tls.client_key_path = optional_text(std::move(msg.text)); },
            [&](m::ResetSettings&) { config = request_config_default(); },
            [&](m::MultipartNameChanged& msg) {
                if (auto* row = find_row(tab.multipart_rows, msg.id)) row->name = std::move(msg.text);
            },
            [&](m::MultipartValueChanged& msg) {
                if (auto* row = find_row(tab.multipart_rows, msg.id)) row->value = std::move(msg.text);
            },
            [&](m::MultipartKindSelected& msg) {
                auto* row = find_row(tab.multipart_rows, msg.id);
                if (!row) return;
                row->kind = msg.kind;
                if (msg.kind == MultipartKind::Text) row->value.clear();
            },
            [&](m::AddMultipartField&) {
                tab.multipart_rows.push_back({"", "", tab.next_multipart_id, MultipartKind::Text});
                ++tab.next_multipart_id;
            },
            [&](m::RemoveMultipartField& msg) { remove_row_by_id(tab.multipart_rows, msg.id); },
            [&](m::MultipartFilePicked& msg) {
                if (!msg.path) return;
                if (auto* row = find_row(tab.multipart_rows, msg.id)) row->value = std::move(*msg.path);
            },
            [&](m::FormKeyChanged& msg) {
                if (auto* row = find_row(tab.form_rows, msg.id)) row->key = std::move(msg.text);
            },
            [&](m::FormValueChanged& msg) {
                if (auto* row = find_row(tab.form_rows, msg.id)) row->value = std::move(msg.text);
            },
            [&](m::AddFormField&) {
                tab.form_rows.push_back(KeyValueRow{"", "", tab.next_form_id, false});
                ++tab.next_form_id;
            },
            [&](m::RemoveFormField& msg) { remove_row_by_id(tab.form_rows, msg.id); },
            [&](m::ShowCode&) {
                tab.show_code = true;
                refresh_snippet(tab);
            },
            [&](m::HideCode&) { tab.show_code = false; },
            [&](m::SnippetLanguageSelected& msg) {
                tab.snippet_language = msg.language;
                refresh_snippet(tab);
            },
            [&](m::ToggleWrap&) { tab.wrap_response = !tab.wrap_response; },
            [&](m::ToggleImage&) { tab.show_image = !tab.show_image; },
            [&](m::ToggleSearch&) {
                tab.search_open = !tab.search_open;
                if (!tab.search_open) {
                    tab.search_text.clear();
                    tab.search_matches.clear();
                    tab.current_match = 0;
                }
            },
            [&](m::SearchChanged& msg) {
                tab.search_text = std::move(msg.text);
                search_response_body(tab);
            },
            [&](m::NextMatch&) {
                std::uint64_t count = tab.search_matches.size();
                if (count > 0) tab.current_match = (tab.current_match + 1) % count;
            },
            [&](m::PreviousMatch&) {
                std::uint64_t count = tab.search_matches.size();
                if (count > 0) tab.current_match = tab.current_match == 0 ? count - 1 : tab.current_match - 1;
            },
            // Send, Cancel, the dialogs, OAuth 2.0 and the keychain belong to the send handler.
            [](m::Send&) {},
            [](m::BrowseMultipartFile&) {},
            [](m::GetAuthorization&) {},
            [](m::GetToken&) {},
            [](m::StartDeviceAuthorization&) {},
            [](m::SetAutoPolling&) {},
            [](m::SaveResponse&) {},
            [](m::ResponseSaved&) {},
            [](m::Cancel&) {},
            [](m::ClearKeychainRequested&) {},
        },
        message);
}

}  // namespace brimlet
