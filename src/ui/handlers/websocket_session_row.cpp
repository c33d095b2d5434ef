#include "ui/handlers/websocket_session_row.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "util/ascii.hpp"

namespace brimlet {

namespace {

std::vector<std::string> oauth2_tokens(const App& app) {
    std::vector<std::string> tokens;
    for (const HttpRequestView& tab : app.tabs) {
        const auto* oauth = std::get_if<auth::OAuth2>(&tab.document.auth);
        if (!oauth) continue;
        for (const std::string* token : {&oauth->config.access_token, &oauth->config.refresh_token}) {
            if (!token->empty()) tokens.push_back(*token);
        }
    }
    return tokens;
}

bool carries_credentials(std::string_view name) {
    return ascii_iequals(name, "Authorization") || ascii_iequals(name, "Proxy-Authorization") ||
           ascii_iequals(name, "Cookie");
}

std::string without_tokens(std::string value, const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
        for (auto at = value.find(token); at != std::string::npos; at = value.find(token, at)) value.erase(at, token.size());
    }
    return value;
}

nlohmann::json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

std::string websocket_session_request_json(const App& app) {
    const WebSocketView& view = app.websocket_view;
    const std::vector<std::string> tokens = oauth2_tokens(app);
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : view.headers) {
        headers.push_back({name, carries_credentials(name) ? without_tokens(value, tokens) : value});
    }
    nlohmann::json request = {
        {"config",
         {{"connect_timeout_ms", view.config.connect_timeout_ms},
          {"ping_interval_ms", view.config.ping_interval_ms},
          {"tls",
           {{"ca_cert_pem", optional_text(view.config.tls.ca_cert_pem)},
            {"client_cert_pem", optional_text(view.config.tls.client_cert_pem)},
            {"client_key_pem", nullptr},
            {"skip_verify", view.config.tls.skip_verify}}}}},
        {"headers", std::move(headers)},
        {"subprotocol", view.subprotocol},
        {"url", view.url},
    };
    return request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<WsLogEntry> websocket_session_entries(const WebSocketView& view) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(view.session_entries, view.message_log.size()));
    return {view.message_log.end() - static_cast<std::ptrdiff_t>(count), view.message_log.end()};
}

}  // namespace brimlet
