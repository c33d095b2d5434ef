/*
 * Reads and writes the shared records as JSON through the declarations in json_records.hpp, and
 * holds the steps those declarations cannot express. The finish functions repair a record once its
 * members are read, and auth_for_storage strips secrets before writing.
 */
#include "data/json_forms.hpp"

#include <limits>

#include "data/json_records.hpp"
#include "util/base64.hpp"

namespace brimlet {

Auth auth_for_storage(const Auth& auth) {
    const auto* oauth2 = std::get_if<auth::OAuth2>(&auth);
    if (!oauth2) return auth;
    // Works on a copy, so the caller's secrets stay usable. A secret added to OAuth2Config has to
    // be cleared here too; client_id, token_expiry and status are kept.
    auth::OAuth2 reduced = *oauth2;
    reduced.config.client_secret.clear();
    reduced.config.access_token.clear();
    reduced.config.refresh_token.clear();
    reduced.config.device_code.clear();
    reduced.config.user_code.clear();
    reduced.config.pkce_verifier.reset();
    return reduced;
}

std::string serialize_http_request(const HttpRequest& request) { return json::to_compact(request); }
Result<HttpRequest> deserialize_http_request(std::string_view json) { return json::read<HttpRequest>(json); }

std::string serialize_http_response(const HttpResponse& response) { return json::to_compact(response); }
Result<HttpResponse> deserialize_http_response(std::string_view json) { return json::read<HttpResponse>(json); }

Result<GlobalConfig> deserialize_global_config(std::string_view json) { return json::read<GlobalConfig>(json); }

Result<Auth> deserialize_auth(std::string_view json) { return json::read<Auth>(json); }

Result<std::string> auth_to_storage_json(const Auth& auth) { return json::to_compact(auth_for_storage(auth)); }

}  // namespace brimlet

namespace brimlet::json {

Expected<void> Record<Duration>::finish(Duration& duration) {
    constexpr std::uint32_t nanos_per_sec = 1'000'000'000;
    // With secs 1 and nanos 2'500'000'000 the carry is 2, giving secs 3 and nanos 500'000'000.
    const std::uint64_t carry = duration.nanos / nanos_per_sec;
    // Compared by subtraction, since the sum itself could wrap around.
    if (duration.secs > std::numeric_limits<std::uint64_t>::max() - carry) {
        return fail(custom("overflow deserializing Duration"));
    }
    duration.secs += carry;
    duration.nanos %= nanos_per_sec;
    return {};
}

Expected<void> Record<HttpResponse>::finish(HttpResponse& response) {
    // Decoding waits until the record is complete, because the body's meaning depends on
    // body_encoding.
    if (response.body_encoding != BodyEncoding::Base64) return {};
    if (auto bytes = base64_decode(response.body)) {
        response.body = std::move(*bytes);
    } else {
        // Text that is no Base64 cannot stand for bytes: it stays as stored, readable as text.
        response.body_encoding = BodyEncoding::Text;
    }
    return {};
}

}  // namespace brimlet::json
