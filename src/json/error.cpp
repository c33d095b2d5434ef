/*
 * Builds the wording of JSON read failures. The `unexpected` helpers phrase the value that was
 * found, and their text goes into invalid_type or invalid_value beside what was expected. The
 * error builders all end in custom, which fills in the message alone; a position is a separate
 * part of Error, and error_text adds it when there is one. Numbers and strings get their own
 * layout code, so that a value looks the same in each message.
 */
#include "json/error.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "util/utf8.hpp"

namespace brimlet::json {

std::string error_text(const Error& error) {
    if (error.line == 0) return error.message;
    return fmt::format("{} at line {} column {}", error.message, error.line, error.column);
}

AppError to_app_error(const Error& error) { return from_json(JsonErrorData{error.message, error.line, error.column}); }

std::string_view syntax_message(SyntaxCode code) {
    // Indexed by the numeric value of SyntaxCode, so the order must match the enum. A new code
    // needs its text at the same place and a larger array size; at() throws for a value past the
    // end.
    static constexpr std::array<std::string_view, 20> texts = {
        "EOF while parsing a list",
        "EOF while parsing an object",
        "EOF while parsing a string",
        "EOF while parsing a value",
        "expected `:`",
        "expected `,` or `]`",
        "expected `,` or `}`",
        "expected ident",
        "expected value",
        "invalid escape",
        "invalid number",
        "number out of range",
        "invalid unicode code point",
        "control character (\\u0000-\\u001F) found while parsing a string",
        "key must be a string",
        "lone leading surrogate in hex escape",
        "trailing comma",
        "trailing characters",
        "unexpected end of hex escape",
        "recursion limit exceeded",
    };
    return texts.at(static_cast<std::size_t>(code));
}

std::string float_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string out;
    // signbit rather than a comparison with 0, so that negative zero comes out as "-0.0".
    if (std::signbit(value)) {
        out.push_back('-');
        value = -value;
    }
    if (value == 0.0) return out + "0.0";
    // Shortest digits that read back as the same double, then laid out like the messages expect.
    std::array<char, 64> buffer{};
    // Scientific form always has one digit before the point and an exponent, which makes it easy
    // to take apart: 1234.5 gives "1.2345e+03", hence the digits "12345" and the exponent 3.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    if (ec != std::errc()) return out + "0.0";
    std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    std::size_t e_pos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e_pos)) {
        if (c != '.') digits.push_back(c);
    }
    int exponent = 0;
    std::string_view exp_text = text.substr(e_pos + 1);
    // std::from_chars accepts a minus but no plus; with the plus left in, exponent would stay 0.
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    const int length = static_cast<int>(digits.size());
    // kk is where the decimal point falls, counted from the first digit, and k, when not negative,
    // is how many zeros are missing before it. For 1234.5, kk is 4 and k is -1.
    const int kk = exponent + 1;  // 10^(kk-1) <= value < 10^kk
    const int k = kk - length;
    if (k >= 0 && kk <= 16) {
        // Whole numbers: 1500 has the digits "15", kk 4 and k 2, giving "1500.0". The limit on kk
        // makes 1e15 print in full and 1e16 as "1e16".
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        // The point falls inside the digits, since k < 0 means kk < length: "12345" with kk 4
        // becomes "1234.5".
        out += digits.substr(0, static_cast<std::size_t>(kk));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(kk));
    } else if (kk > -5 && kk <= 0) {
        // Small values: 0.00012 has the digits "12" and kk -3, so three zeros go in after "0.".
        // 1e-5 is still written as 0.00001, while 1e-6 falls through to the exponent form.
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else if (length == 1) {
        out += digits;
        out += fmt::format("e{}", kk - 1);
    } else {
        // 1.5e20 has the digits "15" and kk 21, giving "1.5e20", with no plus sign or padding in
        // the exponent.
        out.push_back(digits[0]);
        out.push_back('.');
        out += digits.substr(1);
        out += fmt::format("e{}", kk - 1);
    }
    return out;
}

namespace {

bool printable(char32_t c) {
    // Must come before the category test, which counts every space separator as unprintable; a
    // no-break space is therefore escaped while a plain space is not.
    if (c == U' ') return true;
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x7F) return true;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SPACE_SEPARATOR:
            return false;
        default:
            return true;
    }
}

}  // namespace

namespace unexpected {

std::string unsigned_integer(std::uint64_t value) { return fmt::format("integer `{}`", value); }
std::string signed_integer(std::int64_t value) { return fmt::format("integer `{}`", value); }
std::string floating(double value) { return fmt::format("floating point `{}`", float_text(value)); }
std::string boolean(bool value) { return fmt::format("boolean `{}`", value ? "true" : "false"); }

std::string string(std::string_view value) {
    std::string out = "string \"";
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t length = 0;
        char32_t c = utf8_decode_at(value, i, length);
        // The decoder's length moves the loop on, so it has to be at least 1. Below, `continue`
        // goes to the next character, while `break` leaves the switch for the general test.
        i += length;
        switch (c) {
            case U'\0': out += "\\0"; continue;
            case U'\t': out += "\\t"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\n': out += "\\n"; continue;
            case U'\\': out += "\\\\"; continue;
            case U'"': out += "\\\""; continue;
            default: break;
        }
        bool extend = c >= 0x300 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND);
        if (extend || !printable(c)) {
            out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
            append_utf8(out, c);
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace unexpected

Error custom(std::string message) { return Error{std::move(message)}; }

Error invalid_type(std::string_view found, std::string_view expected) {
    return custom(fmt::format("invalid type: {}, expected {}", found, expected));
}

Error invalid_value(std::string_view found, std::string_view expected) {
    return custom(fmt::format("invalid value: {}, expected {}", found, expected));
}

Error invalid_length(std::size_t length, std::string_view expected) {
    return custom(fmt::format("invalid length {}, expected {}", length, expected));
}

Error missing_field(std::string_view field) { return custom(fmt::format("missing field `{}`", field)); }
Error duplicate_field(std::string_view field) { return custom(fmt::format("duplicate field `{}`", field)); }

std::string one_of(std::span<const std::string_view> names) {
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    // Reached with three or more names, as in "one of `a`, `b`, `c`". An empty list would leave a
    // bare "one of ", so unknown_field and unknown_variant deal with that case before calling.
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("`{}`", names[i]);
    }
    return out;
}

Error unknown_field(std::string_view field, std::span<const std::string_view> expected) {
    if (expected.empty()) return custom(fmt::format("unknown field `{}`, there are no fields", field));
    return custom(fmt::format("unknown field `{}`, expected {}", field, one_of(expected)));
}

Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected) {
    if (expected.empty()) return custom(fmt::format("unknown variant `{}`, there are no variants", variant));
    return custom(fmt::format("unknown variant `{}`, expected {}", variant, one_of(expected)));
}

}  // namespace brimlet::json
