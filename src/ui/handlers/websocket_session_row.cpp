#include "ui/handlers/websocket_session_row.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "protocols/websocket/ws_log_json.hpp"
#include "ui/views/websocket_stored_settings.hpp"
#include "util/ascii.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

std::vector<std::string> oauth2_tokens(const AppState& state) {
    std::vector<std::string> tokens;
    for (const HttpRequestView& tab : state.tabs) {
        const auto* oauth = std::get_if<auth::OAuth2>(&tab.document.auth);
        if (!oauth) continue;
        for (const std::string* token : {&oauth->config.access_token, &oauth->config.refresh_token}) {
            if (!token->empty()) tokens.push_back(*token);
        }
    }
    return tokens;
}

bool is_authorization(std::string_view name) {
    return ascii_iequals(name, "Authorization") || ascii_iequals(name, "Proxy-Authorization");
}

bool carries_credentials(std::string_view name) { return is_authorization(name) || ascii_iequals(name, "Cookie"); }

// "Bearer" and what follows it, when the value is a Bearer credential.
std::optional<std::string_view> bearer_scheme(std::string_view value) {
    const auto start = value.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::nullopt;
    const std::string_view rest = value.substr(start);
    if (rest.size() < 6 || !ascii_iequals(rest.substr(0, 6), "Bearer")) return std::nullopt;
    if (rest.size() > 6 && rest[6] != ' ' && rest[6] != '\t') return std::nullopt;
    return rest.substr(0, 6);
}

std::string without_tokens(std::string value, const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
        for (auto at = value.find(token); at != std::string::npos; at = value.find(token, at)) value.erase(at, token.size());
    }
    return value;
}

std::string stored_header_value(std::string_view name, const std::string& value, const std::vector<std::string>& tokens) {
    if (!carries_credentials(name)) return value;
    if (is_authorization(name)) {
        if (auto scheme = bearer_scheme(value)) return std::string(*scheme) + " ";
    }
    return without_tokens(value, tokens);
}

// The entry as the row stores it: data past `share` bytes is cut at a whole character and says so.
WsLogEntry session_entry(const WsLogEntry& entry, std::size_t share) {
    if (entry.data.size() <= share) return entry;
    const std::string_view data(entry.data);
    const std::size_t kept = utf8_floor_boundary(data, share);
    WsLogEntry cut{entry.direction, entry.message_type, std::string(data.substr(0, kept)), entry.timestamp};
    cut.data += fmt::format("\n\n--- Message truncated ({} bytes total, showing first {} bytes) ---", data.size(), kept);
    return cut;
}

}  // namespace

WsConnectRequest websocket_connect_request(const WebSocketView& view) {
    NameValuePairs headers(view.headers.begin(), view.headers.end());
    std::optional<std::string> subprotocol;
    if (!view.subprotocol.empty()) subprotocol = view.subprotocol;
    return WsConnectRequest{view.url, std::move(headers), std::move(subprotocol), view.config};
}

std::string websocket_session_request_json(const AppState& state) {
    const WebSocketView& view = state.websocket_view;
    const WsConnectRequest session = view.session_request ? *view.session_request : websocket_connect_request(view);
    WsStoredSettings settings = websocket_stored_settings(session, view);
    const std::vector<std::string> tokens = oauth2_tokens(state);
    for (auto& [name, value] : *settings.headers) value = stored_header_value(name, value, tokens);
    return websocket_stored_settings_json(settings);
}

WsSessionSnapshot take_session_snapshot(const AppState& state, std::size_t budget) {
    const WebSocketView& view = state.websocket_view;
    WsSessionSnapshot snapshot;
    snapshot.url = view.session_request ? view.session_request->url : view.url;
    snapshot.server_close = view.server_close;
    snapshot.status = std::holds_alternative<connection_state::Connected>(view.connection_state) ? 1 : 0;
    if (view.connected_at) {
        const auto elapsed = std::chrono::steady_clock::now() - *view.connected_at;
        snapshot.duration_ms =
            std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    snapshot.request_json = websocket_session_request_json(state);
    const std::size_t in_log =
        static_cast<std::size_t>(std::min<std::uint64_t>(view.session_entries, view.message_log.size()));
    // Walks back from the newest only as far as the budget reaches: a long session costs no more than a short one.
    // A message too large for its share is cut, so that one large message leaves the others in the row.
    const std::size_t share = ws_session_entry_share(budget);
    std::size_t taken = 0;
    std::size_t bytes = 0;
    while (taken < in_log) {
        const WsLogEntry& entry = view.message_log[view.message_log.size() - 1 - taken];
        bytes += std::min(entry.data.size(), share) + entry.direction.size() + entry.timestamp.size();
        if (bytes > budget) break;
        ++taken;
    }
    snapshot.entries.reserve(taken);
    for (auto it = view.message_log.end() - static_cast<std::ptrdiff_t>(taken); it != view.message_log.end(); ++it) {
        snapshot.entries.push_back(session_entry(*it, share));
    }
    snapshot.earlier = view.session_entries - taken;
    return snapshot;
}

WsSessionRow build_session_row(WsSessionSnapshot snapshot, std::size_t budget) {
    std::vector<std::string> objects;
    objects.reserve(snapshot.entries.size());
    for (const WsLogEntry& entry : snapshot.entries) objects.push_back(json::to_compact(entry));
    std::size_t first = objects.size();
    std::size_t bytes = 0;
    while (first > 0 && bytes + objects[first - 1].size() + 1 <= budget) bytes += objects[--first].size() + 1;
    const std::uint64_t omitted = snapshot.earlier + first;
    std::string log = "[";
    log.reserve(bytes + 40);
    if (omitted != 0) log += fmt::format("{{\"omitted_entries\":{}}}", omitted);
    for (std::size_t i = first; i < objects.size(); ++i) {
        if (log.size() > 1) log += ',';
        log += objects[i];
    }
    if (snapshot.server_close) {
        if (log.size() > 1) log += ',';
        const nlohmann::json close = {
            {"server_close", {{"code", snapshot.server_close->code}, {"reason", snapshot.server_close->reason}}}};
        log += close.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    log += ']';
    return WsSessionRow{std::move(snapshot.url), snapshot.status, snapshot.duration_ms,
                        std::move(snapshot.request_json), std::move(log)};
}

}  // namespace brimlet
