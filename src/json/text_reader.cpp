/*
 * Reads JSON text through one index into it, index_, that only moves forward, turning values into
 * strings, numbers, booleans or Content trees, or stepping over them while checking syntax. A
 * typed step first calls parse_whitespace, which returns the next significant byte without eating
 * it, and then picks a branch from that byte. The lower helpers expect the sign, opening quote or
 * first letter of their token to be eaten already. Containers go through element_start for each
 * item and end_seq or end_map for the close, with remaining_depth_ bounding the recursion of
 * read_content. Failures are returned as Expected errors whose line and column are worked out from
 * index_ at that moment, so what has been eaten decides the place reported.
 */
#include "json/text_reader.hpp"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

#include "util/utf8.hpp"

namespace brimlet::json {

std::string describe(const Number& number) {
    switch (number.kind) {
        case Number::Kind::Unsigned: return unexpected::unsigned_integer(number.u);
        case Number::Kind::Signed: return unexpected::signed_integer(number.i);
        case Number::Kind::Float: break;
    }
    return unexpected::floating(number.f);
}

namespace {

// Takes an unsigned char, so bytes above 0x7F compare as large values and are simply not digits.
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a byte that is no hex digit, which the caller must test before using the value; 'b'
// and 'B' both give 11.
int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Converts a number whose syntax the caller has already checked, which is why no end pointer is
// asked for. The text must come without its minus sign, since parse_number_tail applies the sign
// itself.
double parse_double(std::string_view text) {
    // strtod takes its decimal point from the current locale; under one that uses a comma, "1.5"
    // would stop at the dot and give 1. The "C" locale is made once and shared by later calls.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l needs a terminating NUL, and the view points into the middle of a larger text.
    std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, c_locale);
}

}  // namespace

TextReader::Position TextReader::position_of(std::size_t index) const {
    std::string_view consumed = text_.substr(0, std::min(index, text_.size()));
    std::size_t line = 1 + static_cast<std::size_t>(std::count(consumed.begin(), consumed.end(), '\n'));
    std::size_t last_newline = consumed.rfind('\n');
    std::size_t column = last_newline == std::string_view::npos ? consumed.size() : consumed.size() - last_newline - 1;
    return {line, column};
}

// For errors found after eating the offending byte: the column is then that of the last byte
// eaten.
Error TextReader::error(SyntaxCode code) const {
    Position p = position_of(index_);
    return Error{std::string(syntax_message(code)), p.line, p.column};
}

// For errors found while the offending byte is only looked at: one is added so that the byte
// counts as consumed. In "[1 x" with index_ at 3 this reports column 4, where error would report
// 3. At the end of the text the index is capped at the size.
Error TextReader::peek_error(SyntaxCode code) const {
    Position p = position_of(std::min(text_.size(), index_ + 1));
    return Error{std::string(syntax_message(code)), p.line, p.column};
}

Error TextReader::fix_position(Error error) const {
    if (error.line != 0) return error;
    Position p = position_of(index_);
    error.line = p.line;
    error.column = p.column;
    return error;
}

// Returns the byte without eating it, or nothing at the end of the text. Calling it again at once
// gives the same answer, which lets one step look at the byte and hand over to another that looks
// again.
std::optional<unsigned char> TextReader::parse_whitespace() {
    while (index_ < text_.size()) {
        const char c = text_[index_];
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
        ++index_;
    }
    return std::nullopt;
}

// Counts down before testing, so a remaining depth of 1 already fails: a starting value of N
// allows N - 1 open containers. A successful call must be paired with leave_nested.
Expected<void> TextReader::enter_nested() {
    --remaining_depth_;
    if (remaining_depth_ == 0) return fail(peek_error(SyntaxCode::RecursionLimitExceeded));
    return {};
}

// Matches the rest of a literal after its first letter has been eaten. A wrong byte is eaten
// before the failure, so the error points at it. What follows the literal isn't looked at: in
// "nullx" the x is left for the next step to refuse.
Expected<void> TextReader::parse_ident(std::string_view rest) {
    for (char expected : rest) {
        auto next = next_char();
        if (!next) return fail(error(SyntaxCode::EofWhileParsingValue));
        if (*next != static_cast<unsigned char>(expected)) return fail(error(SyntaxCode::ExpectedSomeIdent));
    }
    return {};
}

// ---- numbers ----

Expected<Number> TextReader::parse_integer(bool positive) {
    // The minus sign is already eaten, so this marks the first digit; parse_number_tail converts
    // the text from here.
    const std::size_t start = index_;
    auto next = next_char();
    if (!next) return fail(error(SyntaxCode::EofWhileParsingValue));
    std::uint64_t significand = 0;
    bool overflowed = false;
    if (*next == '0') {
        // A leading zero must stand alone, so "01" is refused while "0", "0.5" and "0e1" go on.
        if (is_digit(peek_or_null())) return fail(peek_error(SyntaxCode::InvalidNumber));
    } else if (*next >= '1' && *next <= '9') {
        significand = *next - '0';
        while (is_digit(peek_or_null())) {
            const std::uint64_t digit = peek_or_null() - '0';
            // Tests before multiplying, as the product could wrap. With 1844674407370955161 read
            // so far, a next digit 5 gives a limit of 1844674407370955161 and fits exactly; a 6
            // gives 1844674407370955160 and overflows. Digits are still eaten after that, because
            // the tail needs the whole number.
            if (!overflowed && significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflowed = true;
            eat_char();
            if (!overflowed) significand = significand * 10 + digit;
        }
    } else {
        return fail(error(SyntaxCode::InvalidNumber));
    }
    const unsigned char after = peek_or_null();
    // An integer too large for 64 bits takes the floating-point path even without a fraction or
    // exponent.
    if (after == '.' || after == 'e' || after == 'E' || overflowed) {
        return parse_number_tail(positive, start, true);
    }
    Number number;
    if (positive) {
        number.kind = Number::Kind::Unsigned;
        number.u = significand;
        return number;
    }
    // -0 and values below the smallest signed integer become floating point.
    if (significand == 0 || significand > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
        number.kind = Number::Kind::Float;
        // Negating after the conversion turns 0 into -0.0 and so keeps the sign, which an integer
        // couldn't hold.
        number.f = -static_cast<double>(significand);
        return number;
    }
    number.kind = Number::Kind::Signed;
    // The magnitude 2^63 has no positive int64_t counterpart, so negating it after a cast would
    // overflow; the smallest value is given directly instead.
    number.i = significand == static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
                   ? std::numeric_limits<std::int64_t>::min()
                   : -static_cast<std::int64_t>(significand);
    return number;
}

// Needs at least one digit after the point. "1." at the end of the text is reported as an
// unexpected end, "1.x" as an invalid number.
Expected<void> TextReader::parse_decimal(bool& any_digit) {
    eat_char();  // '.'
    any_digit = false;
    while (is_digit(peek_or_null())) {
        eat_char();
        any_digit = true;
    }
    if (!any_digit) {
        if (peek()) return fail(peek_error(SyntaxCode::InvalidNumber));
        return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    }
    return {};
}

// Returns true when the exponent overflowed towards zero (the value is then zero).
Expected<bool> TextReader::parse_exponent(bool /*positive*/, bool zero_significand) {
    eat_char();  // 'e' or 'E'
    bool positive_exp = true;
    if (peek_or_null() == '+') {
        eat_char();
    } else if (peek_or_null() == '-') {
        eat_char();
        positive_exp = false;
    }
    auto next = next_char();
    if (!next) return fail(error(SyntaxCode::EofWhileParsingValue));
    if (!is_digit(*next)) return fail(error(SyntaxCode::InvalidNumber));
    // The exponent is summed up only to notice when it leaves the 32-bit range; the actual
    // conversion reads the text again.
    std::int64_t exp = *next - '0';
    while (is_digit(peek_or_null())) {
        const int digit = peek_or_null() - '0';
        eat_char();
        // With 214748364 so far, a digit 7 gives a limit of 214748364 and is accepted as
        // 2147483647; an 8 gives 214748363 and counts as overflow.
        if (exp > (std::numeric_limits<std::int32_t>::max() - digit) / 10) {
            // Only a non-zero number with a huge positive exponent is out of range.
            // "0e99999999999" and "1e-99999999999" both become zero, and their remaining digits
            // are eaten so that the next step starts after the number.
            if (!zero_significand && positive_exp) return fail(error(SyntaxCode::NumberOutOfRange));
            while (is_digit(peek_or_null())) eat_char();
            return true;
        }
        exp = exp * 10 + digit;
    }
    return false;
}

// Called with index_ just past the integer digits, and with start at the first of them. It walks
// over the fraction and exponent to check them, then converts the whole stretch from start in one
// go, so no precision is lost by adding up parts.
Expected<Number> TextReader::parse_number_tail(bool positive, std::size_t start, bool /*is_float*/) {
    if (peek_or_null() == '.') {
        bool any_digit = false;
        if (auto decimal = parse_decimal(any_digit); !decimal) return fail(std::move(decimal.error()));
    }
    bool to_zero = false;
    if (peek_or_null() == 'e' || peek_or_null() == 'E') {
        // Cut before the exponent is read; otherwise the digits of the exponent in "0e5" would
        // make the zero look non-zero.
        std::string_view mantissa = text_.substr(start, index_ - start);
        bool zero_significand = mantissa.find_first_of("123456789") == std::string_view::npos;
        auto exponent = parse_exponent(positive, zero_significand);
        if (!exponent) return fail(std::move(exponent.error()));
        to_zero = *exponent;
    }
    Number number;
    number.kind = Number::Kind::Float;
    if (to_zero) {
        number.f = positive ? 0.0 : -0.0;
        return number;
    }
    double value = parse_double(text_.substr(start, index_ - start));
    // Catches values whose exponent passed the 32-bit check but which a double can't hold, such as
    // 1e400.
    if (std::isinf(value)) return fail(error(SyntaxCode::NumberOutOfRange));
    number.f = positive ? value : -value;
    return number;
}

// ---- strings ----

Expected<std::uint16_t> TextReader::decode_hex_escape() {
    if (text_.size() - index_ < 4) {
        // Moving to the end makes the error point at the end of the text rather than at the start
        // of the cut-off escape.
        index_ = text_.size();
        return fail(error(SyntaxCode::EofWhileParsingString));
    }
    int value = 0;
    bool valid = true;
    for (std::size_t k = 0; k < 4; ++k) {
        int digit = hex_value(static_cast<unsigned char>(text_[index_ + k]));
        if (digit < 0) valid = false;
        value = value * 16 + std::max(digit, 0);
    }
    // All four bytes are eaten even when one is no hex digit, so an InvalidEscape error is placed
    // after the group.
    index_ += 4;
    if (!valid) return fail(error(SyntaxCode::InvalidEscape));
    return static_cast<std::uint16_t>(value);
}

// Appends one code point as UTF-8, joining a surrogate pair written as two escapes. The result
// never contains a surrogate on its own, which UTF-8 doesn't allow.
Expected<void> TextReader::parse_unicode_escape(std::string& out) {
    auto first = decode_hex_escape();
    if (!first) return fail(std::move(first.error()));
    const std::uint32_t n = *first;
    // The second half of a pair can't come first.
    if (n >= 0xDC00 && n <= 0xDFFF) return fail(error(SyntaxCode::LoneLeadingSurrogateInHexEscape));
    if (n < 0xD800 || n > 0xDBFF) {
        append_utf8(out, n);
        return {};
    }
    for (char expected : {'\\', 'u'}) {
        auto c = peek();
        if (!c) return fail(error(SyntaxCode::EofWhileParsingString));
        eat_char();
        if (*c != static_cast<unsigned char>(expected)) return fail(error(SyntaxCode::UnexpectedEndOfHexEscape));
    }
    auto second = decode_hex_escape();
    if (!second) return fail(std::move(second.error()));
    const std::uint32_t n2 = *second;
    if (n2 < 0xDC00 || n2 > 0xDFFF) return fail(error(SyntaxCode::LoneLeadingSurrogateInHexEscape));
    // Each half carries ten bits. D83D and DE00 give 0x3D << 10 = 0xF400, or-ed with 0x200 =
    // 0xF600, plus 0x10000 = 0x1F600.
    append_utf8(out, (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
    return {};
}

// Starts after the backslash and appends the decoded character to out. On failure out may hold a
// partial string, which parse_string drops.
Expected<void> TextReader::parse_escape(std::string& out) {
    auto c = next_char();
    if (!c) return fail(error(SyntaxCode::EofWhileParsingString));
    switch (*c) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': return parse_unicode_escape(out);
        default: return fail(error(SyntaxCode::InvalidEscape));
    }
    return {};
}

// Leaves index_ on the byte that stops the run and returns it uneaten: a quote, a backslash or a
// control byte. The caller can then copy the run up to index_ before stepping over it.
Expected<char> TextReader::scan_string_run() {
    for (; index_ < text_.size(); ++index_) {
        // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
        // negative there and pass for control bytes below 0x20.
        const auto c = static_cast<unsigned char>(text_[index_]);
        if (c == '"' || c == '\\' || c < 0x20) return static_cast<char>(c);
    }
    return fail(error(SyntaxCode::EofWhileParsingString));
}

// Starts just after the opening quote and ends just after the closing one. Plain stretches are
// copied as whole runs from start to index_, and escapes are decoded in between: for ab\ncd it
// appends "ab", a newline, then "cd".
Expected<std::string> TextReader::parse_string() {
    std::string out;
    std::size_t start = index_;
    while (true) {
        const auto stop = scan_string_run();
        if (!stop) return fail(std::move(stop.error()));
        const char c = *stop;
        if (c == '"') {
            out.append(text_.substr(start, index_ - start));
            ++index_;
            // UTF-8 is checked once over the finished string, so such an error is placed after the
            // closing quote and not at the bad byte.
            if (!is_valid_utf8(out)) return fail(error(SyntaxCode::InvalidUnicodeCodePoint));
            return out;
        }
        if (c == '\\') {
            out.append(text_.substr(start, index_ - start));
            ++index_;
            if (auto escape = parse_escape(out); !escape) return fail(std::move(escape.error()));
            // The escape has already been appended in decoded form, so the next run has to begin
            // after it.
            start = index_;
            continue;
        }
        // Eaten first so that the error position covers the control byte.
        ++index_;
        return fail(error(SyntaxCode::ControlCharacterWhileParsingString));
    }
}

// Walks over a string like parse_string but stores nothing. It checks the escape letters and hex
// digits, while the pairing of surrogates and the UTF-8 are not examined.
Expected<void> TextReader::ignore_str() {
    while (true) {
        const auto stop = scan_string_run();
        if (!stop) return fail(std::move(stop.error()));
        const char c = *stop;
        if (c == '"') {
            ++index_;
            return {};
        }
        if (c != '\\') return fail(error(SyntaxCode::ControlCharacterWhileParsingString));
        ++index_;
        auto escape = next_char();
        if (!escape) return fail(error(SyntaxCode::EofWhileParsingString));
        switch (*escape) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
            case 'u':
                if (auto hex = decode_hex_escape(); !hex) return fail(std::move(hex.error()));
                break;
            default: return fail(error(SyntaxCode::InvalidEscape));
        }
    }
}

// ---- skipping ----

Expected<void> TextReader::ignore_integer() {
    const unsigned char first = next_char().value_or(0);
    if (first == '0') {
        if (is_digit(peek_or_null())) return fail(peek_error(SyntaxCode::InvalidNumber));
    } else if (first >= '1' && first <= '9') {
        while (is_digit(peek_or_null())) eat_char();
    } else {
        return fail(error(SyntaxCode::InvalidNumber));
    }
    const unsigned char after = peek_or_null();
    if (after == '.') return ignore_decimal();
    if (after == 'e' || after == 'E') return ignore_exponent();
    return {};
}

Expected<void> TextReader::ignore_decimal() {
    eat_char();
    bool any_digit = false;
    while (is_digit(peek_or_null())) {
        eat_char();
        any_digit = true;
    }
    if (!any_digit) return fail(peek_error(SyntaxCode::InvalidNumber));
    const unsigned char after = peek_or_null();
    if (after == 'e' || after == 'E') return ignore_exponent();
    return {};
}

Expected<void> TextReader::ignore_exponent() {
    eat_char();
    if (peek_or_null() == '+' || peek_or_null() == '-') eat_char();
    if (!is_digit(next_char().value_or(0))) return fail(error(SyntaxCode::InvalidNumber));
    while (is_digit(peek_or_null())) eat_char();
    return {};
}

// Skips one value of any depth without a recursion limit, checking its syntax.
Expected<void> TextReader::ignore_value() {
    // The open containers around the innermost one, as their opening brackets. Keeping them on the
    // heap instead of recursing is what lets nesting go deep without using up the call stack.
    std::vector<unsigned char> frames;
    // The innermost container that the value about to be read belongs to; empty at the top level.
    // For [1,{"a":2}] it is '[' at the 1; at the '{' that '[' moves to frames, and at the 2 it is
    // '{'.
    std::optional<unsigned char> enclosing;
    while (true) {
        auto peek = parse_whitespace();
        if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
        std::optional<unsigned char> frame;
        switch (*peek) {
            case 'n':
                eat_char();
                if (auto r = parse_ident("ull"); !r) return r;
                break;
            case 't':
                eat_char();
                if (auto r = parse_ident("rue"); !r) return r;
                break;
            case 'f':
                eat_char();
                if (auto r = parse_ident("alse"); !r) return r;
                break;
            case '-':
                eat_char();
                if (auto r = ignore_integer(); !r) return r;
                break;
            case '"':
                eat_char();
                if (auto r = ignore_str(); !r) return r;
                break;
            case '[':
            case '{':
                // The parent is set aside before the new container takes its place, so closing the
                // new one can bring it back.
                if (enclosing) frames.push_back(*enclosing);
                enclosing.reset();
                eat_char();
                frame = *peek;
                break;
            default:
                if (is_digit(*peek)) {
                    if (auto r = ignore_integer(); !r) return r;
                    break;
                }
                return fail(peek_error(SyntaxCode::ExpectedSomeValue));
        }
        // False right after an opening bracket, where a first item may follow without a comma;
        // true once a value has ended, where a comma or the close is required.
        bool accept_comma = false;
        unsigned char current = 0;
        if (frame) {
            current = *frame;
        } else if (enclosing) {
            accept_comma = true;
            current = *enclosing;
            enclosing.reset();
        } else if (!frames.empty()) {
            accept_comma = true;
            current = frames.back();
            frames.pop_back();
        } else {
            return {};
        }
        // Repeats only for closing brackets, so "]]}" unwinds several levels here. A comma or a
        // first item leaves the loop to read the next value.
        while (true) {
            auto next = parse_whitespace();
            if (!next) {
                return fail(peek_error(current == '[' ? SyntaxCode::EofWhileParsingList
                                                      : SyntaxCode::EofWhileParsingObject));
            }
            if (*next == ',' && accept_comma) {
                eat_char();
                break;
            }
            if ((*next == ']' && current == '[') || (*next == '}' && current == '{')) {
                eat_char();
                // The container just closed isn't in frames, so an empty stack means the outermost
                // one has ended and the value is complete.
                if (frames.empty()) return {};
                current = frames.back();
                frames.pop_back();
                accept_comma = true;
                continue;
            }
            if (accept_comma) {
                return fail(peek_error(current == '[' ? SyntaxCode::ExpectedListCommaOrEnd
                                                      : SyntaxCode::ExpectedObjectCommaOrEnd));
            }
            break;
        }
        // In an object the key and its colon are consumed here, so the outer loop sees only
        // values. After a comma, a '}' fails as a missing key.
        if (current == '{') {
            auto quote = parse_whitespace();
            if (!quote) return fail(peek_error(SyntaxCode::EofWhileParsingObject));
            if (*quote != '"') return fail(peek_error(SyntaxCode::KeyMustBeAString));
            eat_char();
            if (auto r = ignore_str(); !r) return r;
            auto colon = parse_whitespace();
            if (!colon) return fail(peek_error(SyntaxCode::EofWhileParsingObject));
            if (*colon != ':') return fail(peek_error(SyntaxCode::ExpectedColon));
            eat_char();
        }
        enclosing = current;
    }
}

// ---- structure ----

Expected<void> TextReader::parse_object_colon() {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingObject));
    if (*peek != ':') return fail(peek_error(SyntaxCode::ExpectedColon));
    eat_char();
    return {};
}

// Eats the ']' that element_start leaves in place. It also catches a reader that stopped before
// the last element: the leftover comma or value becomes an error.
Expected<void> TextReader::end_seq() {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingList));
    if (*peek == ']') {
        eat_char();
        return {};
    }
    if (*peek == ',') {
        eat_char();
        // An empty result from parse_whitespace doesn't equal ']', so a comma at the end of the
        // text is reported as trailing characters.
        if (parse_whitespace() == ']') return fail(peek_error(SyntaxCode::TrailingComma));
    }
    return fail(peek_error(SyntaxCode::TrailingCharacters));
}

Expected<void> TextReader::end_map() {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingObject));
    if (*peek == '}') {
        eat_char();
        return {};
    }
    if (*peek == ',') return fail(peek_error(SyntaxCode::TrailingComma));
    return fail(peek_error(SyntaxCode::TrailingCharacters));
}

// For use after the top-level value: anything but white space up to the end of the text is an
// error.
Expected<void> TextReader::end() {
    if (parse_whitespace()) return fail(peek_error(SyntaxCode::TrailingCharacters));
    return {};
}

// Builds the error for a value of the wrong type. White space must be skipped already. A scalar is
// read in full so that the message can describe it; if it is malformed, its own syntax error is
// returned instead. Arrays and objects are named without being entered, so the position stays at
// their opening bracket.
Error TextReader::peek_invalid_type(std::string_view expected) {
    Error found;
    switch (peek_or_null()) {
        case 'n':
            eat_char();
            if (auto r = parse_ident("ull"); !r) return std::move(r.error());
            found = invalid_type(unexpected::null, expected);
            break;
        case 't':
            eat_char();
            if (auto r = parse_ident("rue"); !r) return std::move(r.error());
            found = invalid_type(unexpected::boolean(true), expected);
            break;
        case 'f':
            eat_char();
            if (auto r = parse_ident("alse"); !r) return std::move(r.error());
            found = invalid_type(unexpected::boolean(false), expected);
            break;
        case '-': {
            eat_char();
            auto number = parse_integer(false);
            if (!number) return std::move(number.error());
            found = invalid_type(describe(*number), expected);
            break;
        }
        case '"': {
            eat_char();
            auto text = parse_string();
            if (!text) return std::move(text.error());
            found = invalid_type(unexpected::string(*text), expected);
            break;
        }
        case '[': found = invalid_type(unexpected::sequence, expected); break;
        case '{': found = invalid_type(unexpected::map, expected); break;
        default: {
            if (is_digit(peek_or_null())) {
                auto number = parse_integer(true);
                if (!number) return std::move(number.error());
                found = invalid_type(describe(*number), expected);
                break;
            }
            return peek_error(SyntaxCode::ExpectedSomeValue);
        }
    }
    return fix_position(std::move(found));
}

// ---- typed steps ----

Expected<std::string> TextReader::read_string(std::string_view expecting) {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    if (*peek == '"') {
        eat_char();
        return parse_string();
    }
    return fail(peek_invalid_type(expecting));
}

Expected<bool> TextReader::read_bool(std::string_view expecting) {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    if (*peek == 't') {
        eat_char();
        if (auto r = parse_ident("rue"); !r) return fail(std::move(r.error()));
        return true;
    }
    if (*peek == 'f') {
        eat_char();
        if (auto r = parse_ident("alse"); !r) return fail(std::move(r.error()));
        return false;
    }
    return fail(peek_invalid_type(expecting));
}

Expected<void> TextReader::read_unit(std::string_view expecting) {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    if (*peek == 'n') {
        eat_char();
        return parse_ident("ull");
    }
    return fail(peek_invalid_type(expecting));
}

Expected<void> TextReader::skip() { return ignore_value(); }

// Returns the index of the matching name, so the caller's order of names gives the result its
// meaning. The match is exact and is made on the decoded string, so a name written with escapes
// also matches.
Expected<std::size_t> TextReader::read_identifier(std::span<const std::string_view> names, std::string_view expecting) {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    if (*peek != '"') return fail(peek_invalid_type(expecting));
    eat_char();
    auto text = parse_string();
    if (!text) return fail(std::move(text.error()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == *text) return i;
    }
    return fail(fix_position(unknown_variant(*text, names)));
}

// Reads a value of any type into a tree, calling itself for items and members. Unlike ignore_value
// it recurses, so enter_nested and leave_nested bracket each container.
Expected<Content> TextReader::read_content() {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    switch (*peek) {
        case 'n':
            eat_char();
            if (auto r = parse_ident("ull"); !r) return fail(std::move(r.error()));
            return Content{Content::Null{}};
        case 't':
        case 'f': {
            // The byte is still uneaten, so read_bool sees the same 't' or 'f' and can't reach its
            // wrong-type error.
            auto value = read_bool("a boolean");
            if (!value) return fail(std::move(value.error()));
            return Content{*value};
        }
        case '"': {
            eat_char();
            auto text = parse_string();
            if (!text) return fail(std::move(text.error()));
            return Content{std::move(*text)};
        }
        case '[': {
            if (auto nested = enter_nested(); !nested) return fail(std::move(nested.error()));
            eat_char();
            Content::Array items;
            // Running the loop in a lambda brings its failures back here instead of out of the
            // method, so leave_nested runs on both outcomes.
            Expected<void> ret = [&]() -> Expected<void> {
                TextSeqAccess seq(*this);
                while (true) {
                    auto item = seq.next([](TextReader& r) { return r.read_content(); });
                    if (!item) return fail(std::move(item.error()));
                    if (!*item) return {};
                    items.push_back(std::move(**item));
                }
            }();
            leave_nested();
            auto end = end_seq();
            // An error from an item takes precedence over one from end_seq, which is often just a
            // result of it.
            if (!ret) return fail(fix_position(std::move(ret.error())));
            if (!end) return fail(std::move(end.error()));
            return Content{std::move(items)};
        }
        case '{': {
            if (auto nested = enter_nested(); !nested) return fail(std::move(nested.error()));
            eat_char();
            Content::Object entries;
            Expected<void> ret = [&]() -> Expected<void> {
                TextMapAccess map(*this);
                while (true) {
                    auto key = map.next_key();
                    if (!key) return fail(std::move(key.error()));
                    if (!*key) return {};
                    auto value = map.value([](TextReader& r) { return r.read_content(); });
                    if (!value) return fail(std::move(value.error()));
                    // Members are appended in the order of the text without comparing keys, so a
                    // key given twice yields two entries.
                    entries.push_back(ContentEntry{std::move(**key), std::move(*value)});
                }
            }();
            leave_nested();
            auto end = end_map();
            if (!ret) return fail(fix_position(std::move(ret.error())));
            if (!end) return fail(std::move(end.error()));
            return Content{std::move(entries)};
        }
        default: break;
    }
    if (*peek == '-' || is_digit(*peek)) {
        bool positive = *peek != '-';
        // parse_integer expects to start on the first digit, and learns the sign from its
        // argument.
        if (!positive) eat_char();
        auto number = parse_integer(positive);
        if (!number) return fail(std::move(number.error()));
        switch (number->kind) {
            case Number::Kind::Unsigned: return Content{number->u};
            case Number::Kind::Signed: return Content{number->i};
            case Number::Kind::Float: return Content{number->f};
        }
    }
    return fail(peek_error(SyntaxCode::ExpectedSomeValue));
}

// Finds the start of the next item in a list or object. An empty result means that the closing
// byte is next, still uneaten. The flag first belongs to the caller and must be true when the
// container is opened; it is cleared with the first item, after which a comma is required.
Expected<std::optional<unsigned char>> TextReader::element_start(unsigned char close, bool& first,
                                                                SyntaxCode eof_code, SyntaxCode comma_code) {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(eof_code));
    if (*peek == close) return std::optional<unsigned char>();
    if (*peek == ',' && !first) {
        eat_char();
        // This may return the closing byte itself, as in {"a":1,}. It is passed on as an ordinary
        // start, and the caller has to recognise the trailing comma, as next_key does.
        peek = parse_whitespace();
    } else if (first) {
        first = false;
    } else {
        return fail(peek_error(comma_code));
    }
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    return peek;
}

// An empty optional means the object has ended, with the '}' left for end_map. After a key, the
// reader stands just past its closing quote with the colon still unread, so the value must be
// taken before the next key is asked for.
Expected<std::optional<std::string>> TextMapAccess::next_key() {
    auto start = reader_.element_start('}', first_, SyntaxCode::EofWhileParsingObject,
                                       SyntaxCode::ExpectedObjectCommaOrEnd);
    if (!start) return fail(std::move(start.error()));
    if (!*start) return std::optional<std::string>();
    const unsigned char peek = **start;
    if (peek == '"') {
        reader_.eat_char();
        auto key = reader_.parse_string();
        if (!key) return fail(std::move(key.error()));
        return std::optional<std::string>(std::move(*key));
    }
    if (peek == '}') return fail(reader_.peek_error(SyntaxCode::TrailingComma));
    return fail(reader_.peek_error(SyntaxCode::KeyMustBeAString));
}

}  // namespace brimlet::json
