/*
 * Turns a WebSocket session into its history row in two stages. take_session_snapshot copies what
 * the row needs out of the application state, and build_session_row later makes the JSON from that
 * copy alone, so it can run on another thread. Both stages keep the newest entries within a byte
 * budget and count the rest, and passwords and credential header values are removed before the
 * snapshot leaves the state.
 */
#include "ui/handlers/websocket_session_row.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "protocols/websocket/ws_log_json.hpp"
#include "data/header_lookup.hpp"
#include "ui/views/websocket_stored_settings.hpp"
#include "util/url_userinfo.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The entry as the row stores it: data past `share` bytes is cut at a whole character and says so.
WsLogEntry session_entry(const WsLogEntry& entry, std::size_t share) {
    // Data of exactly `share` bytes stays whole. With a share of 10 and a two-byte character in
    // bytes 10 and 11, 9 bytes are kept. The notice comes on top of the share.
    if (entry.data.size() <= share) return entry;
    const std::string_view data(entry.data);
    const std::size_t kept = utf8_floor_boundary(data, share);
    WsLogEntry cut{entry.direction, entry.message_type, std::string(data.substr(0, kept)), entry.timestamp};
    cut.data += fmt::format("\n\n--- Message truncated ({} bytes total, showing first {} bytes) ---", data.size(), kept);
    return cut;
}

}  // namespace

// Copies the fields, so later edits do not reach the request. An empty subprotocol field becomes
// no subprotocol at all.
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
    // The row never keeps a credential: those headers keep their names only, the URL drops its password.
    for (auto& [name, value] : *settings.headers) {
        if (is_credential_header(name)) value.clear();
    }
    settings.url = without_url_password(session.url);
    return websocket_stored_settings_json(settings);
}

// Must run before the caller changes the connection state or the entry count, since status and
// omissions are read from them. The duration runs from the latest successful connect, so after
// reconnections it covers the last connection only.
WsSessionSnapshot take_session_snapshot(const AppState& state, std::size_t budget) {
    const WebSocketView& view = state.websocket_view;
    WsSessionSnapshot snapshot;
    snapshot.url = without_url_password(view.session_request ? view.session_request->url : view.url);
    snapshot.server_close = view.server_close;
    snapshot.status = std::holds_alternative<connection_state::Connected>(view.connection_state) ? 1 : 0;
    if (view.connected_at) {
        const auto elapsed = std::chrono::steady_clock::now() - *view.connected_at;
        snapshot.duration_ms =
            std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    snapshot.request_json = websocket_session_request_json(state);
    // The log may still hold entries of earlier sessions: with 10 in the log and 3 in this
    // session, only the newest 3 are considered.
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
        // Stops at the first entry that does not fit, so the kept ones are an unbroken run. Sizes
        // of 40, 50 and 30 from the newest back with a budget of 100 keep two.
        if (bytes > budget) break;
        ++taken;
    }
    snapshot.entries.reserve(taken);
    for (auto it = view.message_log.end() - static_cast<std::ptrdiff_t>(taken); it != view.message_log.end(); ++it) {
        snapshot.entries.push_back(session_entry(*it, share));
    }
    // Cannot wrap, as `taken` is at most `session_entries`.
    snapshot.earlier = view.session_entries - taken;
    return snapshot;
}

// The budget is applied again because field names and escapes make an entry's JSON longer than its
// raw text.
WsSessionRow build_session_row(WsSessionSnapshot snapshot, std::size_t budget) {
    std::vector<std::string> objects;
    objects.reserve(snapshot.entries.size());
    for (const WsLogEntry& entry : snapshot.entries) objects.push_back(json::to_compact(entry));
    // Moves back from the newest, with one byte per entry for the comma. Objects of 40, 30 and 20
    // bytes with a budget of 55 use 21, then 52, and leave the oldest out, so `first` ends at 1.
    std::size_t first = objects.size();
    std::size_t bytes = 0;
    while (first > 0 && bytes + objects[first - 1].size() + 1 <= budget) bytes += objects[--first].size() + 1;
    const std::uint64_t omitted = snapshot.earlier + first;
    std::string log = "[";
    log.reserve(bytes + 40);
    // The marker comes first, where the missing older entries would have stood. Four left out by
    // the snapshot and one here give 5.
    if (omitted != 0) log += fmt::format("{{\"omitted_entries\":{}}}", omitted);
    for (std::size_t i = first; i < objects.size(); ++i) {
        if (log.size() > 1) log += ',';
        log += objects[i];
    }
    if (snapshot.server_close) {
        // A size above 1 means that something already follows the opening bracket, so a comma is
        // due.
        if (log.size() > 1) log += ',';
        const nlohmann::json close = {
            {"server_close", {{"code", snapshot.server_close->code}, {"reason", snapshot.server_close->reason}}}};
        // A reason with invalid UTF-8 gets replacement characters; the default handler would throw
        // and the row would be lost. This object is added outside the budget.
        log += close.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    log += ']';
    return WsSessionRow{std::move(snapshot.url), snapshot.status, snapshot.duration_ms,
                        std::move(snapshot.request_json), std::move(log)};
}

}  // namespace brimlet
