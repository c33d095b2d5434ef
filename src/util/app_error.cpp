/*
 * Builds the program's errors from composed texts or library errors and turns them back into text.
 * The factories pick the variant alternative, and library errors move into shared const objects
 * there. Reading runs in layers: app_error_text yields the payload's text, app_error_display puts
 * a prefix chosen by variant index before it, and app_error_message decides which of the two a
 * user sees. Equality also goes through the display form, so a change of wording can change what
 * compares equal.
 */
#include "util/app_error.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "util/overloaded.hpp"

namespace brimlet {

std::string url_parse_error_text(UrlParseErrorKind kind) {
    // The position is the enumerator's value: InvalidPort is 2 and picks "invalid port number". A
    // new or moved enumerator needs the same change here.
    static constexpr std::array<const char*, 10> texts = {
        "empty host",
        "invalid international domain name",
        "invalid port number",
        "invalid IPv4 address",
        "invalid IPv6 address",
        "invalid domain character",
        "relative URL without a base",
        "relative URL with a cannot-be-a-base base",
        "a cannot-be-a-base URL doesn\u2019t have a host to set",
        "URLs more than 4 GB are not supported",
    };
    return texts.at(static_cast<std::size_t>(kind));
}

bool operator==(const AppError& a, const AppError& b) {
    // The index is compared because paired kinds share a prefix: io_error("x") and
    // from_os_io({"x", 0}) both display "IO error: x" yet are unequal. Wrapped errors compare by
    // text, not by pointer; a database code is not in that text, so it does not count.
    return a.kind.index() == b.kind.index() && app_error_display(a) == app_error_display(b);
}

AppError database_error(std::string text) { return {app_error::DatabaseError{std::move(text)}}; }
AppError http_error(std::string text) { return {app_error::HttpError{std::move(text)}}; }
AppError io_error(std::string text) { return {app_error::IoError{std::move(text)}}; }
AppError serialization_error(std::string text) { return {app_error::SerializationError{std::move(text)}}; }
AppError parse_error(std::string text) { return {app_error::ParseError{std::move(text)}}; }
AppError validation_error(std::string text) { return {app_error::ValidationError{std::move(text)}}; }
AppError websocket_error(std::string text) { return {app_error::WebSocketError{std::move(text)}}; }
AppError oauth2_error(std::string text) { return {app_error::OAuth2Error{std::move(text)}}; }
AppError cancelled_error(std::string text) { return {app_error::Cancelled{std::move(text)}}; }

bool is_cancelled(const AppError& error) { return std::holds_alternative<app_error::Cancelled>(error.kind); }

AppError from_database_layer(DatabaseLayerError error) {
    return {app_error::DatabaseEngineError{std::make_shared<const DatabaseLayerError>(std::move(error))}};
}
AppError from_http_client(HttpClientError error) {
    return {app_error::HttpTransportError{std::make_shared<const HttpClientError>(std::move(error))}};
}
AppError from_os_io(OsIoError error) {
    return {app_error::IoSystemError{std::make_shared<const OsIoError>(std::move(error))}};
}
AppError from_json(JsonErrorData error) {
    return {app_error::JsonError{std::make_shared<const JsonErrorData>(std::move(error))}};
}

std::string json_error_text(const JsonErrorData& error) {
    if (error.line == 0) return error.message;
    return fmt::format("{} at line {} column {}", error.message, error.line, error.column);
}

std::string app_error_text(const AppError& error) {
    using namespace app_error;
    // Overload resolution prefers the exact lambdas, so the generic one gets the kinds with a text
    // member. A new kind without one does not compile until it has a branch. Wrapped pointers are
    // read unchecked and must not be null.
    return std::visit(
        overloaded{
            [](const DatabaseEngineError& e) { return e.error->message; },
            [](const HttpTransportError& e) { return e.error->message; },
            [](const IoSystemError& e) {
                if (e.error->code == 0) return e.error->message;
                return fmt::format("{} (os error {})", e.error->message, e.error->code);
            },
            [](const JsonError& e) { return json_error_text(*e.error); },
            [](const UrlParseError& e) { return url_parse_error_text(e.kind); },
            [](const auto& e) { return e.text; },
        },
        error.kind);
}

std::string app_error_message(const AppError& error) {
    if (const auto* refused = std::get_if<app_error::ValidationError>(&error.kind)) return refused->text;
    return app_error_display(error);
}

std::string app_error_display(const AppError& error) {
    // One prefix per kind, in the kinds' order.
    static constexpr std::array<std::string_view, std::variant_size_v<decltype(AppError::kind)>> prefixes = {
        "Database error: ",  "Database error: ", "HTTP error: ",          "HTTP transport error: ",
        "IO error: ",        "IO error: ",       "Serialization error: ", "Serialization error: ",
        "URL parse error: ", "Parse error: ",    "Validation error: ",    "WebSocket error: ",
        "OAuth2 error: ",    "",
    };
    // Index 8 with EmptyHost gives "URL parse error: empty host". The array's size follows the
    // variant, but its order does not: a kind inserted in the middle needs its prefix at the same
    // place.
    return std::string(prefixes.at(error.kind.index())) + app_error_text(error);
}

}  // namespace brimlet
