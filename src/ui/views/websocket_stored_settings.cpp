/*
 * Carries a session's settings to a history row and back. On the way out, the connect request and
 * the tab become a record, and the record becomes compact JSON. On the way in, the text is parsed,
 * read leniently and copied into a tab, where an absent member changes nothing.
 */
#include "ui/views/websocket_stored_settings.hpp"

namespace brimlet {

// Only the three reconnection values are read from the view, as they stand at the call, so an edit
// to the tab's URL, headers or TLS options does not reach the record.
WsStoredSettings websocket_stored_settings(const WsConnectRequest& session, const WebSocketView& view) {
    const WsConfig& config = session.config;
    return WsStoredSettings{
        .config = WsStoredConfig{.connect_timeout_ms = config.connect_timeout_ms,
                                 .ping_interval_ms = config.ping_interval_ms,
                                 .tls = WsStoredTls{.ca_cert_pem = config.tls.ca_cert_pem,
                                                    .client_cert_pem = config.tls.client_cert_pem,
                                                    .client_key_pem = {},
                                                    .skip_verify = config.tls.skip_verify}},
        .headers = StoredPairs(session.headers.begin(), session.headers.end()),
        .reconnect = WsStoredReconnect{.auto_reconnect = view.auto_reconnect,
                                       .max_reconnect_attempts = view.max_reconnect_attempts,
                                       .reconnect_delay_ms = view.reconnect_delay_ms},
        .subprotocol = session.subprotocol.value_or(std::string()),
        .url = session.url,
    };
}

std::string websocket_stored_settings_json(const WsStoredSettings& settings) { return json::to_compact(settings); }

std::optional<WsStoredSettings> read_websocket_stored_settings(std::string_view text) {
    auto content = json::parse<json::Content>(text);
    if (!content) return std::nullopt;
    return json::Lenient<WsStoredSettings>::from(*content);
}

namespace {

// T is deduced from both arguments, so their types must match exactly. For a certificate T is
// itself an optional: a stored null overwrites the tab's certificate with none, while an absent
// member leaves it.
template <class T>
void restore(T& field, const std::optional<T>& stored) {
    if (stored) field = *stored;
}

}  // namespace

void restore_websocket_settings(WebSocketView& view, const WsStoredSettings& settings) {
    if (const auto& config = settings.config) {
        restore(view.config.connect_timeout_ms, config->connect_timeout_ms);
        restore(view.config.ping_interval_ms, config->ping_interval_ms);
        if (const auto& tls = config->tls) {
            // Restored before the check below, which reads the tab's resulting value: a true the
            // tab already had opens the options too when the row has no skip_verify.
            restore(view.config.tls.skip_verify, tls->skip_verify);
            // Verification turned off is shown, not left folded away.
            if (view.config.tls.skip_verify) view.show_tls_options = true;
            restore(view.config.tls.ca_cert_pem, tls->ca_cert_pem);
            restore(view.config.tls.client_cert_pem, tls->client_cert_pem);
        }
    }
    // A stored value that is no list was read as an empty list, so it clears the tab's headers.
    restore(view.headers, settings.headers);
    restore(view.subprotocol, settings.subprotocol);
    if (const auto& reconnect = settings.reconnect) {
        restore(view.auto_reconnect, reconnect->auto_reconnect);
        restore(view.max_reconnect_attempts, reconnect->max_reconnect_attempts);
        restore(view.reconnect_delay_ms, reconnect->reconnect_delay_ms);
    }
}

}  // namespace brimlet

namespace brimlet::json {

// The result holds a value on every path. For [["A","1"],["B"],["C",2]] only A with 1 is kept;
// order and repeated names stay.
std::optional<StoredPairs> StoredPairsThatRead::pairs_of(const Content& content) {
    StoredPairs pairs;
    const auto* items = std::get_if<Content::Array>(&content.value);
    if (!items) return pairs;
    for (const Content& item : *items) {
        const auto* pair = std::get_if<Content::Array>(&item.value);
        if (!pair || pair->size() != 2) continue;
        const auto* name = std::get_if<std::string>(&(*pair)[0].value);
        const auto* value = std::get_if<std::string>(&(*pair)[1].value);
        if (name && value) pairs.emplace_back(*name, *value);
    }
    return pairs;
}

nlohmann::ordered_json StoredPairsThatRead::write(const std::optional<StoredPairs>& pairs) {
    // Starts as an array because a default json value is null: absent and empty pairs are both
    // written as [].
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (pairs) {
        for (const auto& [name, value] : *pairs) out.push_back(nlohmann::ordered_json::array({name, value}));
    }
    return out;
}

}  // namespace brimlet::json
