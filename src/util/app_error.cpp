#include "util/app_error.hpp"

#include <array>

#include <fmt/format.h>

#include "util/overloaded.hpp"

namespace brimlet {

std::string url_parse_error_text(UrlParseErrorKind kind) {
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


std::string app_error_display(const AppError& error) {
    using namespace app_error;
    return std::visit(
        overloaded{
            [](const DatabaseError& e) { return "Database error: " + e.text; },
            [](const DatabaseEngineError& e) { return "Database error: " + e.error->message; },
            [](const HttpError& e) { return "HTTP error: " + e.text; },
            [](const HttpTransportError& e) { return "HTTP transport error: " + e.error->message; },
            [](const IoError& e) { return "IO error: " + e.text; },
            [](const IoSystemError& e) {
                std::string text = "IO error: " + e.error->message;
                if (e.error->code != 0) text += fmt::format(" (os error {})", e.error->code);
                return text;
            },
            [](const SerializationError& e) { return "Serialization error: " + e.text; },
            [](const JsonError& e) { return "Serialization error: " + json_error_text(*e.error); },
            [](const UrlParseError& e) { return "URL parse error: " + url_parse_error_text(e.kind); },
            [](const ParseError& e) { return "Parse error: " + e.text; },
            [](const ValidationError& e) { return "Validation error: " + e.text; },
            [](const WebSocketError& e) { return "WebSocket error: " + e.text; },
            [](const OAuth2Error& e) { return "OAuth2 error: " + e.text; },
        },
        error.kind);
}

}  // namespace brimlet
