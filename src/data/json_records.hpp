/*
 * Declares how each shared record maps to JSON, as tables of names and member pointers that
 * json::read and json::write work from. Small codecs cover the values whose JSON form differs from
 * the C++ one: methods, millisecond durations, stored authentication and response bodies. Where a
 * record needs work after its members are read, it declares finish, which json_forms.cpp defines.
 * The specialisations of inner types stand before the records that hold them, since C++ requires a
 * specialisation to be declared before a use that would instantiate it.
 */
#pragma once

// JSON declarations of the shared records, for any record of another module that embeds them
// (include this, then use json::read / json::write or a member of these types).

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "data/auth.hpp"
#include "data/http_method.hpp"
#include "data/http_request.hpp"
#include "data/request_config.hpp"
#include "json/json.hpp"

namespace brimlet {

// The copy of an Auth that goes to the database: OAuth 2.0 secrets emptied, no PKCE verifier.
Auth auth_for_storage(const Auth& auth);

}  // namespace brimlet

namespace brimlet::json {

// Any string, read by parse_http_method: case-sensitive, so "get" stays the custom method it was sent as.
template <>
struct Codec<HttpMethod> {
    // Only a value that is no string fails. An unknown name, or an empty one, is accepted as a
    // custom method.
    template <class S>
    static Expected<HttpMethod> read(S& source) {
        auto text = source.read_string("a string");
        if (!text) return fail(std::move(text.error()));
        return parse_http_method(*text);
    }
    // What was read is written back unchanged, "GET" as "GET" and "get" as "get". A Custom method
    // built in code with the text "GET" comes back as the named kind and no longer compares equal.
    static nlohmann::ordered_json write(const HttpMethod& method) { return http_method_to_string(method); }
};

// {"secs": u64, "nanos": u32}; nanoseconds of a second or more carry into the seconds.
template <>
struct Record<Duration> {
    static constexpr std::string_view expecting = "struct Duration";
    static constexpr std::string_view length_expecting = "struct Duration";
    // The only record in this header that sets this: a key other than secs and nanos is refused.
    static constexpr bool deny_unknown_fields = true;
    static constexpr auto members = std::make_tuple(member("secs", &Duration::secs), member("nanos", &Duration::nanos));
    // Does the carry into secs, and fails when secs would overflow.
    static Expected<void> finish(Duration& duration);
};

// A duration as whole milliseconds (the response form).
struct DurationMillis {
    // Takes one unsigned number instead of the object that Record<Duration> reads, so the two
    // forms cannot be exchanged.
    template <class S>
    static Expected<Duration> read(S& source) {
        auto ms = Codec<std::uint64_t>::read(source);
        if (!ms) return fail(std::move(ms.error()));
        return Duration::from_millis(*ms);
    }
    // Anything finer than a millisecond is lost: 1.0002 s is written as 1000 and comes back as
    // exactly 1 s.
    static nlohmann::ordered_json write(const Duration& duration) { return duration.whole_millis(); }
};

template <>
struct Variants<RedirectPolicy> {
    static constexpr std::string_view name = "RedirectPolicy";
    // Follow and NoFollow carry no data; Limited carries its count directly, without a member name
    // around it.
    static constexpr auto alternatives =
        std::make_tuple(unit_variant<redirect_policy::Follow>("Follow"), unit_variant<redirect_policy::NoFollow>("NoFollow"),
                        newtype_variant("Limited", &redirect_policy::Limited::count));
};

template <>
struct Record<RetryConfig> {
    static constexpr std::string_view expecting = "struct RetryConfig";
    static constexpr auto members = std::make_tuple(member("max_retries", &RetryConfig::max_retries),
                                                    member("backoff_ms", &RetryConfig::backoff_ms));
};

template <>
struct Record<ProxyAuth> {
    // The password is an ordinary member here and is written in full; auth_for_storage does not
    // reach proxy settings.
    static constexpr std::string_view expecting = "struct ProxyAuth";
    static constexpr auto members =
        std::make_tuple(member("username", &ProxyAuth::username), member("password", &ProxyAuth::password));
};

template <>
struct Record<ProxyConfig> {
    static constexpr std::string_view expecting = "struct ProxyConfig";
    // auth here is the proxy's own user name and password, not the Auth variant of a request.
    static constexpr auto members = std::make_tuple(member("url", &ProxyConfig::url), member("auth", &ProxyConfig::auth));
};

template <>
struct Record<TlsConfig> {
    static constexpr std::string_view expecting = "struct TlsConfig";
    static constexpr auto members = std::make_tuple(
        member("ca_cert_path", &TlsConfig::ca_cert_path), member("client_cert_path", &TlsConfig::client_cert_path),
        member("client_key_path", &TlsConfig::client_key_path), member("verify_ssl", &TlsConfig::verify_ssl));
};

template <>
struct Record<RequestConfig> {
    static constexpr std::string_view expecting = "struct RequestConfig";
    // The last four members are marked defaulted, so a text without them can still be read. A
    // member added later needs the same mark if texts already stored are to stay readable.
    // proxy_url and proxy are separate members, and neither is derived from the other here.
    static constexpr auto members = std::make_tuple(
        member("timeout", &RequestConfig::timeout), member("max_redirects", &RequestConfig::max_redirects),
        member("redirect_policy", &RequestConfig::redirect_policy), member("retry", &RequestConfig::retry),
        member("proxy_url", &RequestConfig::proxy_url), member("proxy", &RequestConfig::proxy, defaulted),
        member("tls", &RequestConfig::tls, defaulted), member("user_agent", &RequestConfig::user_agent, defaulted),
        member("cookie_store", &RequestConfig::cookie_store, defaulted));
};

template <>
struct Record<GlobalConfig> {
    static constexpr std::string_view expecting = "struct GlobalConfig";
    // The template argument names the codec to use in place of the one for the field's own type,
    // as StoredAuth and DurationMillis do in other records.
    static constexpr auto members = std::make_tuple(member("request_config", &GlobalConfig::request_config),
                                                    member<Usize>("max_body_size", &GlobalConfig::max_body_size));
};

template <>
struct Enum<ApiKeyLocation> {
    // The names are spelled out apart from the enumerators, so renaming an enumerator leaves
    // stored JSON valid, while changing a string here does not.
    static constexpr std::array values = {std::pair{ApiKeyLocation::Header, std::string_view("Header")},
                                          std::pair{ApiKeyLocation::Query, std::string_view("Query")}};
};

template <>
struct Enum<GrantType> {
    // These are the stored names, without spaces; the labels for display come from
    // grant_type_label and may change freely.
    static constexpr std::array values = {
        std::pair{GrantType::AuthorizationCode, std::string_view("AuthorizationCode")},
        std::pair{GrantType::ClientCredentials, std::string_view("ClientCredentials")},
        std::pair{GrantType::Implicit, std::string_view("Implicit")},
        std::pair{GrantType::DeviceCode, std::string_view("DeviceCode")}};
};

template <>
struct Variants<OAuth2Status> {
    static constexpr std::string_view name = "OAuth2Status";
    // Success and Error carry their text directly; the other three states are a name alone. The
    // status belongs to the stored configuration, so a Loading state that was saved is read back
    // as Loading.
    static constexpr auto alternatives = std::make_tuple(
        unit_variant<oauth2_status::Idle>("Idle"), unit_variant<oauth2_status::Loading>("Loading"),
        newtype_variant("Success", &oauth2_status::Success::text), newtype_variant("Error", &oauth2_status::Error::text),
        unit_variant<oauth2_status::AwaitingAuthorization>("AwaitingAuthorization"));
};

template <>
struct Record<OAuth2Config> {
    static constexpr std::string_view expecting = "struct OAuth2Config";
    // Lists the secrets as well, because this table writes whatever the configuration holds.
    // Leaving them out is the task of auth_for_storage, which must run before the write. They are
    // emptied rather than dropped, so the keys stay present and the stored text can be read again.
    // Only auto_polling may be missing.
    static constexpr auto members = std::make_tuple(
        member("grant_type", &OAuth2Config::grant_type), member("auth_url", &OAuth2Config::auth_url),
        member("token_url", &OAuth2Config::token_url), member("device_auth_url", &OAuth2Config::device_auth_url),
        member("client_id", &OAuth2Config::client_id), member("client_secret", &OAuth2Config::client_secret),
        member("scopes", &OAuth2Config::scopes), member("redirect_uri", &OAuth2Config::redirect_uri),
        member("pkce_enabled", &OAuth2Config::pkce_enabled), member("pkce_verifier", &OAuth2Config::pkce_verifier),
        member("access_token", &OAuth2Config::access_token), member("refresh_token", &OAuth2Config::refresh_token),
        member("token_expiry", &OAuth2Config::token_expiry), member("device_code", &OAuth2Config::device_code),
        member("user_code", &OAuth2Config::user_code), member("verification_uri", &OAuth2Config::verification_uri),
        member("device_code_expires_in", &OAuth2Config::device_code_expires_in),
        member("device_code_interval", &OAuth2Config::device_code_interval), member("status", &OAuth2Config::status),
        member("auto_polling", &OAuth2Config::auto_polling, defaulted));
};

template <>
struct Record<auth::Basic> {
    // Basic and Digest have the same member names, so the variant's name in this text is what
    // tells them apart in an error message.
    static constexpr std::string_view expecting = "struct variant Auth::Basic";
    static constexpr auto members = std::make_tuple(member("user", &auth::Basic::user), member("pass", &auth::Basic::pass));
};

template <>
struct Record<auth::ApiKey> {
    static constexpr std::string_view expecting = "struct variant Auth::ApiKey";
    // key is the name the value is sent under, and value is the secret. location is not marked
    // defaulted, although the C++ member has a default.
    static constexpr auto members = std::make_tuple(member("key", &auth::ApiKey::key), member("value", &auth::ApiKey::value),
                                                    member("location", &auth::ApiKey::location));
};

template <>
struct Record<auth::Digest> {
    static constexpr std::string_view expecting = "struct variant Auth::Digest";
    static constexpr auto members =
        std::make_tuple(member("user", &auth::Digest::user), member("pass", &auth::Digest::pass));
};

template <>
struct Variants<Auth> {
    static constexpr std::string_view name = "Auth";
    // A bearer token is held as the bare string and OAuth2 as its configuration object, so neither
    // wrapper struct shows up in the JSON. The three struct variants take their members from the
    // records declared above. Writing an Auth through this table keeps its secrets; StoredAuth is
    // the form that strips them.
    static constexpr auto alternatives = std::make_tuple(
        unit_variant<auth::None>("None"), newtype_variant("BearerToken", &auth::BearerToken::token),
        struct_variant<auth::Basic>("Basic"), struct_variant<auth::ApiKey>("ApiKey"),
        struct_variant<auth::Digest>("Digest"), newtype_variant("OAuth2", &auth::OAuth2::config));
};

// An optional Auth written in its database form (read as is).
struct StoredAuth {
    // Strips nothing: if the text holds OAuth 2.0 secrets, they are in the result.
    template <class S>
    static Expected<std::optional<Auth>> read(S& source) {
        return Codec<std::optional<Auth>>::read(source);
    }
    static nlohmann::ordered_json write(const std::optional<Auth>& auth) {
        // No authentication is written as null, which differs from an Auth of kind None.
        if (!auth) return nullptr;
        // Only OAuth 2.0 loses its secrets. Bearer tokens, passwords and API key values are
        // written in full.
        return Codec<Auth>::write(auth_for_storage(*auth));
    }
};

template <>
struct Record<multipart_value::File> {
    static constexpr std::string_view expecting = "struct variant MultipartValue::File";
    // The 2 counts path and filename; content_type, which may be missing, is not included.
    static constexpr std::string_view length_expecting = "struct variant MultipartValue::File with 2 elements";
    // Written only when given, so that a part without one is stored as before.
    static constexpr auto members = std::make_tuple(
        member("path", &multipart_value::File::path), member("filename", &multipart_value::File::filename),
        member("content_type", &multipart_value::File::content_type, defaulted, omit_when_empty));
};

template <>
struct Variants<MultipartValue> {
    static constexpr std::string_view name = "MultipartValue";
    // Text is held as the bare string, while File uses the members of its record above.
    static constexpr auto alternatives = std::make_tuple(newtype_variant("Text", &multipart_value::Text::text),
                                                         struct_variant<multipart_value::File>("File"));
};

template <>
struct Record<MultipartField> {
    static constexpr std::string_view expecting = "struct MultipartField";
    static constexpr auto members =
        std::make_tuple(member("name", &MultipartField::name), member("value", &MultipartField::value));
};

template <>
struct Enum<BodyEncoding> {
    // The name says how the body string of a response is to be understood, so it has to be written
    // together with that string.
    static constexpr std::array values = {std::pair{BodyEncoding::Text, std::string_view("Text")},
                                          std::pair{BodyEncoding::Base64, std::string_view("Base64")}};
};

template <>
struct Record<HttpRequest> {
    static constexpr std::string_view expecting = "struct HttpRequest";
    // The 7 are the members from method to auth; body_file is not counted. Because auth goes
    // through StoredAuth, a request with OAuth 2.0 that is written and read again comes back
    // without its secrets and compares unequal to the first.
    static constexpr std::string_view length_expecting = "struct HttpRequest with 7 elements";
    // A body file is written only when there is one, so that every other request is stored as before.
    static constexpr auto members = std::make_tuple(
        member("method", &HttpRequest::method), member("url", &HttpRequest::url),
        member("headers", &HttpRequest::headers), member("body", &HttpRequest::body),
        member("config", &HttpRequest::config), member("multipart_fields", &HttpRequest::multipart_fields),
        member<StoredAuth>("auth", &HttpRequest::auth, defaulted),
        member("body_file", &HttpRequest::body_file, defaulted, omit_when_empty));
};

// A response's body as text: the bytes of a binary body go out as their Base64 text, which finish turns back.
struct ResponseBodyText {
    // Returns the string undecoded, since body_encoding is not known at this point.
    template <class S>
    static Expected<std::string> read(S& source) {
        return Codec<std::string>::read(source);
    }
    // Takes the whole response rather than the body, because body_encoding decides the form. The
    // bytes 00 FF go out as "AP8=" with Base64, while a Text body goes out as it is.
    static nlohmann::ordered_json write_of(const HttpResponse& response) { return response_body_text(response); }
};

// The array form holds all nine values; body_encoding may be left out of the object form only.
template <>
struct Record<HttpResponse> {
    static constexpr std::string_view expecting = "struct HttpResponse";
    // The order matters for the array form, where a value is known by its position. An object
    // without body_encoding counts as Text, so its body is left alone. size is stored by itself
    // and must not be recomputed from body, which may have been cut.
    static constexpr auto members = std::make_tuple(
        member("url", &HttpResponse::url), member("method", &HttpResponse::method),
        member("status", &HttpResponse::status), member("headers", &HttpResponse::headers),
        member<ResponseBodyText>("body", &HttpResponse::body),
        member("body_encoding", &HttpResponse::body_encoding, defaulted_in_object),
        member<DurationMillis>("duration", &HttpResponse::duration), member("size", &HttpResponse::size),
        member("redirect_chain", &HttpResponse::redirect_chain));
    // Turns the Base64 text back into bytes. When that fails it switches the encoding to Text
    // instead of reporting an error, so one bad body does not make the response unreadable.
    static Expected<void> finish(HttpResponse& response);
};

}  // namespace brimlet::json
