#pragma once

// The settings a WebSocket session's history row keeps, declared once for writing the row and for opening it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "json/json.hpp"
#include "json/lenient.hpp"
#include "protocols/websocket/ws_connect_request.hpp"
#include "storage/records.hpp"
#include "ui/views/websocket_view.hpp"

namespace brimlet {

// The client key's place in a row: null whatever the tab holds, since a private key is never stored.
struct WsWithheldKey {
    bool operator==(const WsWithheldKey&) const = default;
};

// Every member is absent when a row lacks it or holds a value that does not fit it: opening the row then leaves
// the tab's own value. A row written by the program holds every member.
struct WsStoredTls {
    std::optional<std::optional<std::string>> ca_cert_pem;  // inner none: stored as null, no certificate
    std::optional<std::optional<std::string>> client_cert_pem;
    WsWithheldKey client_key_pem;
    std::optional<bool> skip_verify;
    bool operator==(const WsStoredTls&) const = default;
};

struct WsStoredConfig {
    std::optional<std::uint64_t> connect_timeout_ms;
    std::optional<std::uint64_t> ping_interval_ms;
    std::optional<WsStoredTls> tls;
    bool operator==(const WsStoredConfig&) const = default;
};

struct WsStoredReconnect {
    std::optional<bool> auto_reconnect;
    std::optional<std::uint32_t> max_reconnect_attempts;
    std::optional<std::uint64_t> reconnect_delay_ms;
    bool operator==(const WsStoredReconnect&) const = default;
};

struct WsStoredSettings {
    std::optional<WsStoredConfig> config;
    std::optional<StoredPairs> headers;  // read back: the [name, value] pairs of a list, a value that is none: no pairs
    std::optional<WsStoredReconnect> reconnect;
    std::optional<std::string> subprotocol;  // the empty text when none was asked for
    std::optional<std::string> url;          // opening takes the row's own URL column instead
    bool operator==(const WsStoredSettings&) const = default;
};

// What a session connected with, and the tab's reconnection settings.
WsStoredSettings websocket_stored_settings(const WsConnectRequest& session, const WebSocketView& view);

// The compact JSON a row keeps, members sorted by name; the client key is written as null, never as its text.
std::string websocket_stored_settings_json(const WsStoredSettings& settings);

// A row's text read back; a text that is no JSON object holds no settings.
std::optional<WsStoredSettings> read_websocket_stored_settings(std::string_view text);

// The tab takes every setting the row holds (not the URL); TLS options that turn verification off are shown.
void restore_websocket_settings(WebSocketView& view, const WsStoredSettings& settings);

}  // namespace brimlet

namespace brimlet::json {

// A list's [name, value] pairs of two texts; its other items, and a value that is no list, give none.
struct StoredPairsThatRead {
    template <class S>
    static Expected<std::optional<StoredPairs>> read(S& source) {
        auto content = source.read_content();
        if (!content) return fail(std::move(content.error()));
        return pairs_of(*content);
    }
    static std::optional<StoredPairs> pairs_of(const Content& content);
    static nlohmann::ordered_json write(const std::optional<StoredPairs>& pairs);
};

template <>
struct Codec<WsWithheldKey> {
    template <class S>
    static Expected<WsWithheldKey> read(S& source) {
        auto skipped = source.read_content();
        if (!skipped) return fail(std::move(skipped.error()));
        return WsWithheldKey{};
    }
    static nlohmann::ordered_json write(const WsWithheldKey&) { return nullptr; }
};

template <>
struct Record<WsStoredTls> {
    static constexpr std::string_view expecting = "struct WsStoredTls";
    static constexpr auto members = std::make_tuple(
        member<Lenient<std::optional<std::string>>>("ca_cert_pem", &WsStoredTls::ca_cert_pem),
        member<Lenient<std::optional<std::string>>>("client_cert_pem", &WsStoredTls::client_cert_pem),
        member("client_key_pem", &WsStoredTls::client_key_pem, defaulted),
        member<Lenient<bool>>("skip_verify", &WsStoredTls::skip_verify));
};

template <>
struct Record<WsStoredConfig> {
    static constexpr std::string_view expecting = "struct WsStoredConfig";
    static constexpr auto members =
        std::make_tuple(member<Lenient<std::uint64_t>>("connect_timeout_ms", &WsStoredConfig::connect_timeout_ms),
                        member<Lenient<std::uint64_t>>("ping_interval_ms", &WsStoredConfig::ping_interval_ms),
                        member<Lenient<WsStoredTls>>("tls", &WsStoredConfig::tls));
};

template <>
struct Record<WsStoredReconnect> {
    static constexpr std::string_view expecting = "struct WsStoredReconnect";
    static constexpr auto members = std::make_tuple(
        member<Lenient<bool>>("auto_reconnect", &WsStoredReconnect::auto_reconnect),
        member<Lenient<std::uint32_t>>("max_reconnect_attempts", &WsStoredReconnect::max_reconnect_attempts),
        member<Lenient<std::uint64_t>>("reconnect_delay_ms", &WsStoredReconnect::reconnect_delay_ms));
};

template <>
struct Record<WsStoredSettings> {
    static constexpr std::string_view expecting = "struct WsStoredSettings";
    static constexpr auto members =
        std::make_tuple(member<Lenient<WsStoredConfig>>("config", &WsStoredSettings::config),
                        member<StoredPairsThatRead>("headers", &WsStoredSettings::headers),
                        member<Lenient<WsStoredReconnect>>("reconnect", &WsStoredSettings::reconnect),
                        member<Lenient<std::string>>("subprotocol", &WsStoredSettings::subprotocol),
                        member<Lenient<std::string>>("url", &WsStoredSettings::url));
};

}  // namespace brimlet::json
