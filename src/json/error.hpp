#pragma once

// Errors of the strict reader: the message texts and how a found value is described in them.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "util/app_error.hpp"

namespace brimlet::json {

// line 0: the error has no position yet; the enclosing reader step gives it one.
struct Error {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;

    bool operator==(const Error&) const = default;
};

template <class T>
using Expected = std::expected<T, Error>;

inline std::unexpected<Error> fail(Error error) { return std::unexpected<Error>(std::move(error)); }

// "message at line L column C", or the message alone for line 0.
std::string error_text(const Error& error);
AppError to_app_error(const Error& error);

// Syntax messages of the tokenizer.
enum class SyntaxCode : std::uint8_t {
    EofWhileParsingList,
    EofWhileParsingObject,
    EofWhileParsingString,
    EofWhileParsingValue,
    ExpectedColon,
    ExpectedListCommaOrEnd,
    ExpectedObjectCommaOrEnd,
    ExpectedSomeIdent,
    ExpectedSomeValue,
    InvalidEscape,
    InvalidNumber,
    NumberOutOfRange,
    InvalidUnicodeCodePoint,
    ControlCharacterWhileParsingString,
    KeyMustBeAString,
    LoneLeadingSurrogateInHexEscape,
    TrailingComma,
    TrailingCharacters,
    UnexpectedEndOfHexEscape,
    RecursionLimitExceeded,
};
std::string_view syntax_message(SyntaxCode code);

// How a found value is named in "invalid type" / "invalid value" messages.
namespace unexpected {
std::string unsigned_integer(std::uint64_t value);  // integer `5`
std::string signed_integer(std::int64_t value);     // integer `-5`
std::string floating(double value);                 // floating point `1.5`
std::string string(std::string_view value);         // string "x" (escaped like a debug print)
std::string boolean(bool value);                    // boolean `true`
inline constexpr std::string_view null = "null";
inline constexpr std::string_view sequence = "sequence";
inline constexpr std::string_view map = "map";
inline constexpr std::string_view unit_variant = "unit variant";
inline constexpr std::string_view newtype_variant = "newtype variant";
inline constexpr std::string_view struct_variant = "struct variant";
}  // namespace unexpected

// Data messages (no position; the reader adds it).
Error custom(std::string message);
Error invalid_type(std::string_view found, std::string_view expected);
Error invalid_value(std::string_view found, std::string_view expected);
Error invalid_length(std::size_t length, std::string_view expected);
Error missing_field(std::string_view field);
Error duplicate_field(std::string_view field);
Error unknown_field(std::string_view field, std::span<const std::string_view> expected);
Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected);

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names);

// Shortest round-trip text of a double as the error messages show it: 1.5, 100.0, 1e20, 1.2e-7.
std::string float_text(double value);

}  // namespace brimlet::json
