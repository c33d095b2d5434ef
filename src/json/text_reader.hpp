#pragma once

// The tokenizer over a JSON text and the typed reading steps built on it.
//
// Positions: lines count from 1; the column is the number of bytes consumed on the current line when
// the error is raised. Syntax errors carry their position when raised. Data errors ("invalid type",
// "missing field", ...) are raised without one and get the position of the reading step that catches
// them: a value step gives the position after the value, a record or list step the position after
// its closing bracket (which it still consumes), as the error texts of the stored records expect.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/content.hpp"
#include "json/error.hpp"

namespace brimlet::json {

struct Number {
    enum class Kind : std::uint8_t { Unsigned, Signed, Float };
    Kind kind = Kind::Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;
};

std::string describe(const Number& number);

inline constexpr int recursion_limit = 128;

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    // --- tokenizer ---
    std::size_t index() const { return index_; }
    std::string_view text() const { return text_; }
    Error error(SyntaxCode code) const;       // at the bytes consumed so far
    Error peek_error(SyntaxCode code) const;  // including the byte looked at
    Error fix_position(Error error) const;    // gives a data error the current position

    std::optional<unsigned char> parse_whitespace();
    std::optional<unsigned char> peek() const {
        if (index_ < text_.size()) return static_cast<unsigned char>(text_[index_]);
        return std::nullopt;
    }
    unsigned char peek_or_null() const { return peek().value_or(0); }
    void eat_char() { ++index_; }
    std::optional<unsigned char> next_char() {
        auto c = peek();
        if (c) ++index_;
        return c;
    }

    Expected<void> parse_ident(std::string_view rest);
    Expected<Number> parse_integer(bool positive);
    Expected<std::string> parse_string();  // the opening quote is already consumed
    Expected<void> ignore_value();
    Expected<void> parse_object_colon();
    Expected<void> end_seq();
    Expected<void> end_map();
    Expected<void> end();  // nothing but white space may follow the value
    Error peek_invalid_type(std::string_view expected);

    // Before each element of a list or object: nothing at its closing byte, else the byte the element starts
    // with, past the comma that must part it from the one before.
    Expected<std::optional<unsigned char>> element_start(unsigned char close, bool& first, SyntaxCode eof_code,
                                                        SyntaxCode comma_code);

    Expected<void> enter_nested();  // one level deeper; fails at the bracket beyond the limit
    void leave_nested() { ++remaining_depth_; }

    // --- typed reading steps (shared with ContentReader by name and meaning) ---
    Expected<std::string> read_string(std::string_view expecting);
    Expected<bool> read_bool(std::string_view expecting);
    Expected<void> read_unit(std::string_view expecting);
    Expected<Content> read_content();
    Expected<void> skip();
    // Reads a string naming one of `names`; anything else fails against `expecting`.
    Expected<std::size_t> read_identifier(std::span<const std::string_view> names, std::string_view expecting);

    template <class F>
    auto read_number(std::string_view expecting, F&& visit) -> decltype(visit(Number{}));
    template <class F>
    auto read_option(F&& read_some) -> Expected<std::optional<typename decltype(read_some(*this))::value_type>>;
    template <class V>
    Expected<typename V::value_type> read_struct(V& visitor);
    template <class V>
    Expected<typename V::value_type> read_seq(V& visitor);
    template <class V>
    Expected<typename V::value_type> read_map(V& visitor);
    template <class V>
    Expected<typename V::value_type> read_enum(V& visitor);
    template <class V>
    Expected<typename V::value_type> read_internally_tagged(V& visitor);

private:
    // A struct, list or object by its opening bracket, each kind only where allowed.
    template <bool AsSeq, bool AsMap, class V>
    Expected<typename V::value_type> read_bracketed(V& visitor);
    // Moves to the next quote, backslash or control byte in a string and returns it.
    Expected<char> scan_string_run();

    struct Position {
        std::size_t line;
        std::size_t column;
    };
    Position position_of(std::size_t index) const;
    Expected<Number> parse_number_tail(bool positive, std::size_t start, bool is_float);
    Expected<void> parse_decimal(bool& any_digit);
    Expected<bool> parse_exponent(bool positive, bool zero_significand);
    Expected<void> parse_escape(std::string& out);
    Expected<void> parse_unicode_escape(std::string& out);
    Expected<std::uint16_t> decode_hex_escape();
    Expected<void> ignore_str();
    Expected<void> ignore_integer();
    Expected<void> ignore_decimal();
    Expected<void> ignore_exponent();

    std::string_view text_;
    std::size_t index_ = 0;
    int remaining_depth_ = recursion_limit;
};

// Elements of an array being read: next() gives the next element read by `read`, or nullopt at the end.
class TextSeqAccess {
public:
    explicit TextSeqAccess(TextReader& reader) : reader_(reader) {}

    template <class F>
    auto next(F&& read) -> Expected<std::optional<typename decltype(read(std::declval<TextReader&>()))::value_type>> {
        using T = typename decltype(read(std::declval<TextReader&>()))::value_type;
        auto start = reader_.element_start(']', first_, SyntaxCode::EofWhileParsingList,
                                           SyntaxCode::ExpectedListCommaOrEnd);
        if (!start) return fail(std::move(start.error()));
        if (!*start) return std::optional<T>();
        if (**start == ']') return fail(reader_.peek_error(SyntaxCode::TrailingComma));
        auto value = read(reader_);
        if (!value) return fail(std::move(value.error()));
        return std::optional<T>(std::move(*value));
    }

    TextReader& reader() { return reader_; }

private:
    TextReader& reader_;
    bool first_ = true;
};

// Members of an object being read: next_key() then value() or skip_value().
class TextMapAccess {
public:
    explicit TextMapAccess(TextReader& reader) : reader_(reader) {}

    Expected<std::optional<std::string>> next_key();

    template <class F>
    auto value(F&& read) -> decltype(read(std::declval<TextReader&>())) {
        if (auto colon = reader_.parse_object_colon(); !colon) return fail(std::move(colon.error()));
        return read(reader_);
    }

    Expected<void> skip_value() {
        if (auto colon = reader_.parse_object_colon(); !colon) return colon;
        return reader_.ignore_value();
    }

private:
    TextReader& reader_;
    bool first_ = true;
};

// The payload of an externally tagged variant: after `{"Name":` or for a bare `"Name"`.
class TextVariantAccess {
public:
    TextVariantAccess(TextReader& reader, bool in_object) : reader_(reader), in_object_(in_object) {}

    Expected<void> unit() {
        if (in_object_) return reader_.read_unit("unit");
        return {};
    }

    template <class F>
    auto newtype(F&& read) -> decltype(read(std::declval<TextReader&>())) {
        if (in_object_) return read(reader_);
        return fail(invalid_type(unexpected::unit_variant, "newtype variant"));
    }

    template <class V>
    Expected<typename V::value_type> struct_variant(V& visitor) {
        if (in_object_) return reader_.read_struct(visitor);
        return fail(invalid_type(unexpected::unit_variant, "struct variant"));
    }

private:
    TextReader& reader_;
    bool in_object_;
};

// ---- template steps ----

template <class F>
auto TextReader::read_number(std::string_view expecting, F&& visit) -> decltype(visit(Number{})) {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    decltype(visit(Number{})) value;
    if (*peek == '-' || (*peek >= '0' && *peek <= '9')) {
        bool positive = *peek != '-';
        if (!positive) eat_char();
        auto number = parse_integer(positive);
        if (!number) return fail(std::move(number.error()));
        value = visit(*number);
    } else {
        value = fail(peek_invalid_type(expecting));
    }
    if (!value) return fail(fix_position(std::move(value.error())));
    return value;
}

template <class F>
auto TextReader::read_option(F&& read_some)
    -> Expected<std::optional<typename decltype(read_some(*this))::value_type>> {
    using T = typename decltype(read_some(*this))::value_type;
    if (parse_whitespace() == 'n') {
        eat_char();
        if (auto ident = parse_ident("ull"); !ident) return fail(std::move(ident.error()));
        return std::optional<T>();
    }
    auto value = read_some(*this);
    if (!value) return fail(std::move(value.error()));
    return std::optional<T>(std::move(*value));
}

template <bool AsSeq, bool AsMap, class V>
Expected<typename V::value_type> TextReader::read_bracketed(V& visitor) {
    using T = typename V::value_type;
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    Expected<T> value = fail(Error{});
    const bool seq = AsSeq && *peek == '[';
    const bool map = AsMap && *peek == '{';
    if (seq || map) {
        if (auto nested = enter_nested(); !nested) return fail(std::move(nested.error()));
        eat_char();
        if constexpr (AsSeq) {
            if (seq) {
                TextSeqAccess access(*this);
                value = visitor.visit_seq(access);
            }
        }
        if constexpr (AsMap) {
            if (map) {
                TextMapAccess access(*this);
                value = visitor.visit_map(access);
            }
        }
        leave_nested();
        auto end = seq ? end_seq() : end_map();
        if (value && !end) value = fail(std::move(end.error()));
    } else {
        value = fail(peek_invalid_type(visitor.expecting()));
    }
    if (!value) return fail(fix_position(std::move(value.error())));
    return value;
}

template <class V>
Expected<typename V::value_type> TextReader::read_struct(V& visitor) {
    return read_bracketed<true, true>(visitor);
}

template <class V>
Expected<typename V::value_type> TextReader::read_seq(V& visitor) {
    return read_bracketed<true, false>(visitor);
}

template <class V>
Expected<typename V::value_type> TextReader::read_map(V& visitor) {
    return read_bracketed<false, true>(visitor);
}

// Externally tagged: "Name" for a unit variant, {"Name": payload} for any variant. Errors of the
// payload keep no position here; the enclosing step places them.
template <class V>
Expected<typename V::value_type> TextReader::read_enum(V& visitor) {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    if (*peek == '{') {
        if (auto nested = enter_nested(); !nested) return fail(std::move(nested.error()));
        eat_char();
        auto index = read_identifier(visitor.variant_names(), "variant identifier");
        if (!index) return fail(std::move(index.error()));
        if (auto colon = parse_object_colon(); !colon) return fail(std::move(colon.error()));
        TextVariantAccess access(*this, true);
        auto value = visitor.visit_variant(*index, access);
        leave_nested();
        if (!value) return value;
        auto close = parse_whitespace();
        if (close == '}') {
            eat_char();
            return value;
        }
        if (close) return fail(error(SyntaxCode::ExpectedSomeValue));
        return fail(error(SyntaxCode::EofWhileParsingObject));
    }
    if (*peek == '"') {
        auto index = read_identifier(visitor.variant_names(), "variant identifier");
        if (!index) return fail(std::move(index.error()));
        TextVariantAccess access(*this, false);
        return visitor.visit_variant(*index, access);
    }
    return fail(peek_error(SyntaxCode::ExpectedSomeValue));
}

// Internally tagged: an object holding the tag member anywhere, or an array whose first element is
// the tag. The rest is kept as Content and handed to the visitor, whose errors keep no position.
template <class V>
Expected<typename V::value_type> TextReader::read_internally_tagged(V& visitor) {
    auto peek = parse_whitespace();
    if (!peek) return fail(peek_error(SyntaxCode::EofWhileParsingValue));
    std::optional<std::size_t> tag;
    Content rest;
    Expected<void> first = {};
    if (*peek == '{') {
        if (auto nested = enter_nested(); !nested) return fail(std::move(nested.error()));
        eat_char();
        first = [&]() -> Expected<void> {
            TextMapAccess map(*this);
            Content::Object entries;
            while (true) {
                auto key = map.next_key();
                if (!key) return fail(std::move(key.error()));
                if (!*key) break;
                if (**key == visitor.tag_name()) {
                    if (tag) return fail(duplicate_field(visitor.tag_name()));
                    auto index = map.value([&](TextReader& r) {
                        return r.read_identifier(visitor.variant_names(), "variant identifier");
                    });
                    if (!index) return fail(std::move(index.error()));
                    tag = *index;
                } else {
                    auto value = map.value([](TextReader& r) { return r.read_content(); });
                    if (!value) return fail(std::move(value.error()));
                    entries.push_back(ContentEntry{std::move(**key), std::move(*value)});
                }
            }
            if (!tag) return fail(missing_field(visitor.tag_name()));
            rest.value = std::move(entries);
            return {};
        }();
        leave_nested();
        auto end = end_map();
        if (first && !end) first = fail(std::move(end.error()));
    } else if (*peek == '[') {
        if (auto nested = enter_nested(); !nested) return fail(std::move(nested.error()));
        eat_char();
        first = [&]() -> Expected<void> {
            TextSeqAccess seq(*this);
            auto index = seq.next([&](TextReader& r) {
                return r.read_identifier(visitor.variant_names(), "variant identifier");
            });
            if (!index) return fail(std::move(index.error()));
            if (!*index) return fail(missing_field(visitor.tag_name()));
            tag = **index;
            Content::Array items;
            while (true) {
                auto item = seq.next([](TextReader& r) { return r.read_content(); });
                if (!item) return fail(std::move(item.error()));
                if (!*item) break;
                items.push_back(std::move(**item));
            }
            rest.value = std::move(items);
            return {};
        }();
        leave_nested();
        auto end = end_seq();
        if (first && !end) first = fail(std::move(end.error()));
    } else {
        // Any other value is read whole, then refused.
        auto content = read_content();
        if (!content) return fail(std::move(content.error()));
        return fail(fix_position(invalid_type(describe(*content), visitor.expecting())));
    }
    if (!first) return fail(fix_position(std::move(first.error())));
    return visitor.visit_tagged(*tag, std::move(rest));
}

}  // namespace brimlet::json
