#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace brimlet {

// Errors raised by a library are wrapped once into an immutable shared object,
// so an AppError copies cheaply into messages and across threads.
struct DatabaseLayerError {
    std::string message;
    int code = 0;
};

struct HttpClientError {
    std::string message;  // the full description, e.g. "error sending request for url (...)"
};

struct OsIoError {
    std::string message;
    int code = 0;  // 0: no operating-system code to show
};

struct JsonErrorData {
    std::string message;
    std::size_t line = 0;  // 0: the error did not arise while reading a text
    std::size_t column = 0;
};

enum class UrlParseErrorKind : std::uint8_t {
    EmptyHost,
    IdnaError,
    InvalidPort,
    InvalidIpv4Address,
    InvalidIpv6Address,
    InvalidDomainCharacter,
    RelativeUrlWithoutBase,
    RelativeUrlWithCannotBeABaseBase,
    SetHostOnCannotBeABaseUrl,
    Overflow,
};

std::string url_parse_error_text(UrlParseErrorKind kind);

namespace app_error {
// Text kinds carry a text the program composed; the others wrap a library error.
struct DatabaseError { std::string text; };
struct DatabaseEngineError { std::shared_ptr<const DatabaseLayerError> error; };
struct HttpError { std::string text; };
struct HttpTransportError { std::shared_ptr<const HttpClientError> error; };
struct IoError { std::string text; };
struct IoSystemError { std::shared_ptr<const OsIoError> error; };
struct SerializationError { std::string text; };
struct JsonError { std::shared_ptr<const JsonErrorData> error; };
struct UrlParseError { UrlParseErrorKind kind; };
struct ParseError { std::string text; };
struct ValidationError { std::string text; };
struct WebSocketError { std::string text; };
struct OAuth2Error { std::string text; };
// A request or flow the user (or the program shutting down) called off; it shows its text alone.
struct Cancelled { std::string text; };
}  // namespace app_error

// The program's one error type; the variant index is the kind's number.
struct AppError {
    std::variant<app_error::DatabaseError, app_error::DatabaseEngineError, app_error::HttpError,
                 app_error::HttpTransportError, app_error::IoError, app_error::IoSystemError,
                 app_error::SerializationError, app_error::JsonError, app_error::UrlParseError,
                 app_error::ParseError, app_error::ValidationError, app_error::WebSocketError,
                 app_error::OAuth2Error, app_error::Cancelled>
        kind;
};

// Equal when of the same kind with the same text (messages compare whole, errors included).
bool operator==(const AppError& a, const AppError& b);

// Constructors for the text kinds.
AppError database_error(std::string text);
AppError http_error(std::string text);
AppError io_error(std::string text);
AppError serialization_error(std::string text);
AppError parse_error(std::string text);
AppError validation_error(std::string text);
AppError websocket_error(std::string text);
AppError oauth2_error(std::string text);
AppError cancelled_error(std::string text);

// Whether the error only says that the work was called off.
bool is_cancelled(const AppError& error);

// Conversions from library errors.
AppError from_database_layer(DatabaseLayerError error);
AppError from_http_client(HttpClientError error);
AppError from_os_io(OsIoError error);
AppError from_json(JsonErrorData error);

// The display form: the kind's prefix followed by the payload's text.
std::string app_error_display(const AppError& error);

// The payload's text alone: the display form without the kind's prefix.
std::string app_error_text(const AppError& error);

// What a user is shown of a failure: a ValidationError (something the program refused to do) by its text alone,
// any other kind in its display form.
std::string app_error_message(const AppError& error);

// The JSON error's own text, with " at line L column C" when it has a line.
std::string json_error_text(const JsonErrorData& error);

}  // namespace brimlet
