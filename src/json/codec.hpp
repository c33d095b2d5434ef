/*
 * Converts plain C++ values to and from JSON while leaving the input's form to the source. A
 * codec's read passes the source a wording for messages plus a callback or a visitor; the source
 * checks what kind of value it holds and calls back with a Number, a sequence access or a map
 * access. Containers then call the codec of their element type on each child, so types nest
 * freely, and the first failure is passed straight up. Writing recurses the same way. The codecs
 * hold no state.
 */
#pragma once

// Codec<T>: how one C++ type is read from either reader (TextReader, ContentReader) and written as
// nlohmann::ordered_json. This file holds the codecs of the plain types; records and enums get theirs
// from their declarations (record.hpp, variants.hpp).
//
// A codec is a struct with
//     template <class Source> static Expected<T> read(Source& source);
//     static nlohmann::ordered_json write(const T& value);
// A member may name its own codec instead of Codec<T> (see record.hpp), e.g. to store a duration
// as milliseconds.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/content.hpp"
#include "json/error.hpp"
#include "json/text_reader.hpp"

namespace brimlet::json {

// Declared but not defined, so a type without a specialisation fails to compile instead of getting
// some default treatment.
template <class T>
struct Codec;

namespace detail {

template <class T>
constexpr std::string_view integer_name() {
    // A type not tested here ends up as "i64", so a new integer type needs its own branch or its
    // messages will name the wrong one.
    if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
    else if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
    else if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
    else if constexpr (std::is_same_v<T, std::int8_t>) return "i8";
    else if constexpr (std::is_same_v<T, std::int16_t>) return "i16";
    else if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
    else return "i64";
}

// The integer checks of the number visitors: out of range is an invalid value, a fraction an invalid type.
template <class T>
Expected<T> integer_from(const Number& number, std::string_view expecting) {
    switch (number.kind) {
        case Number::Kind::Unsigned:
            // The maximum is never negative, so widening it to 64 bits keeps its value: for u8,
            // 255 passes and 256 fails.
            if (number.u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(number.u);
            return fail(invalid_value(unexpected::unsigned_integer(number.u), expecting));
        case Number::Kind::Signed:
            // For an unsigned T the minimum is 0, which turns away negatives. The upper bound is
            // tested only for values of 0 and up: cast to unsigned, -1 would become
            // 18446744073709551615 and wrongly fail an i8.
            if (number.i >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                (number.i < 0 || static_cast<std::uint64_t>(number.i) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
                return static_cast<T>(number.i);
            }
            return fail(invalid_value(unexpected::signed_integer(number.i), expecting));
        // A Float is refused even when it is whole: 3.0 read as u8 gives "invalid type: floating
        // point `3.0`, expected u8".
        case Number::Kind::Float: break;
    }
    return fail(invalid_type(unexpected::floating(number.f), expecting));
}

}  // namespace detail

template <class T>
struct IntegerCodec {
    static constexpr std::string_view expecting = detail::integer_name<T>();
    template <class S>
    static Expected<T> read(S& source) {
        return source.read_number(expecting, [](const Number& n) { return detail::integer_from<T>(n, expecting); });
    }
    static nlohmann::ordered_json write(T value) { return value; }
};

template <> struct Codec<std::uint8_t> : IntegerCodec<std::uint8_t> {};
template <> struct Codec<std::uint16_t> : IntegerCodec<std::uint16_t> {};
template <> struct Codec<std::uint32_t> : IntegerCodec<std::uint32_t> {};
template <> struct Codec<std::uint64_t> : IntegerCodec<std::uint64_t> {};
template <> struct Codec<std::int32_t> : IntegerCodec<std::int32_t> {};
template <> struct Codec<std::int64_t> : IntegerCodec<std::int64_t> {};

// For a std::size_t member whose messages say "usize".
struct Usize {
    // A member has to name this codec itself, because std::size_t can be the same type as
    // std::uint64_t, whose own codec says "u64".
    static constexpr std::string_view expecting = "usize";
    template <class S>
    static Expected<std::uint64_t> read(S& source) {
        return source.read_number(expecting,
                                  [](const Number& n) { return detail::integer_from<std::uint64_t>(n, expecting); });
    }
    static nlohmann::ordered_json write(std::uint64_t value) { return value; }
};

template <>
struct Codec<double> {
    static constexpr std::string_view expecting = "f64";
    template <class S>
    static Expected<double> read(S& source) {
        // The return type is spelled out because read_number returns whatever the callback
        // returns, and it must be able to return a failure too. Integers are accepted here, so 3
        // reads as 3.0; beyond 2^53 the conversion may round.
        return source.read_number(expecting, [](const Number& n) -> Expected<double> {
            switch (n.kind) {
                case Number::Kind::Unsigned: return static_cast<double>(n.u);
                case Number::Kind::Signed: return static_cast<double>(n.i);
                case Number::Kind::Float: break;
            }
            return n.f;
        });
    }
    // A NaN or an infinity stays in the returned value, but nlohmann prints it as null.
    static nlohmann::ordered_json write(double value) { return value; }
};

template <>
struct Codec<bool> {
    static constexpr std::string_view expecting = "a boolean";
    template <class S>
    static Expected<bool> read(S& source) { return source.read_bool(expecting); }
    static nlohmann::ordered_json write(bool value) { return value; }
};

template <>
struct Codec<std::string> {
    static constexpr std::string_view expecting = "a string";
    template <class S>
    static Expected<std::string> read(S& source) { return source.read_string(expecting); }
    static nlohmann::ordered_json write(const std::string& value) { return value; }
};

// Absent is null, both ways.
template <class T>
struct Codec<std::optional<T>> {
    template <class S>
    static Expected<std::optional<T>> read(S& source) {
        return source.read_option([](auto& s) { return Codec<T>::read(s); });
    }
    static nlohmann::ordered_json write(const std::optional<T>& value) {
        // An outer optional that holds an empty inner one also writes null, so ContentReader gives
        // it back as an empty outer one.
        if (!value) return nullptr;
        return Codec<T>::write(*value);
    }
};

// A list whose elements are read and written with `Element`.
template <class T, class Element>
struct ListOf {
    struct Visitor {
        using value_type = std::vector<T>;
        static std::string_view expecting() { return "a sequence"; }
        template <class A>
        Expected<std::vector<T>> visit_seq(A& seq) {
            std::vector<T> out;
            while (true) {
                // Two layers come back: the Expected tells of a failure, and the optional inside
                // is empty at the end of the array. A null element of an optional type still
                // counts as an element, so with ContentReader it does not end the list.
                auto item = seq.next([](auto& s) { return Element::read(s); });
                if (!item) return fail(std::move(item.error()));
                if (!*item) return out;
                out.push_back(std::move(**item));
            }
        }
    };
    template <class S>
    static Expected<std::vector<T>> read(S& source) {
        Visitor visitor;
        return source.read_seq(visitor);
    }
    static nlohmann::ordered_json write(const std::vector<T>& value) {
        // Starting from array() makes an empty vector write [], where a default ordered_json would
        // write null.
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const T& item : value) out.push_back(Element::write(item));
        return out;
    }
};

template <class T>
struct Codec<std::vector<T>> : ListOf<T, Codec<T>> {};

// A pair is a two-element array.
template <class A, class B>
struct Codec<std::pair<A, B>> {
    struct Visitor {
        using value_type = std::pair<A, B>;
        static std::string_view expecting() { return "a tuple of size 2"; }
        template <class Seq>
        Expected<std::pair<A, B>> visit_seq(Seq& seq) {
            // The two reads are separate statements because they must happen in array order. A
            // short array reports how many elements it had: [7] fails with "invalid length 1,
            // expected a tuple of size 2". A third element is not looked for here; ContentReader
            // reports it after the visitor returns.
            auto first = seq.next([](auto& s) { return Codec<A>::read(s); });
            if (!first) return fail(std::move(first.error()));
            if (!*first) return fail(invalid_length(0, expecting()));
            auto second = seq.next([](auto& s) { return Codec<B>::read(s); });
            if (!second) return fail(std::move(second.error()));
            if (!*second) return fail(invalid_length(1, expecting()));
            return std::pair<A, B>(std::move(**first), std::move(**second));
        }
    };
    template <class S>
    static Expected<std::pair<A, B>> read(S& source) {
        Visitor visitor;
        return source.read_seq(visitor);
    }
    static nlohmann::ordered_json write(const std::pair<A, B>& value) {
        // array() is named because nlohmann turns a braced list into an object when each item is
        // itself a two-element array starting with a string, as happens with a pair of such pairs.
        return nlohmann::ordered_json::array({Codec<A>::write(value.first), Codec<B>::write(value.second)});
    }
};

// Members of an object by name; a repeated name keeps the last value.
template <class T>
struct Codec<std::map<std::string, T>> {
    struct Visitor {
        using value_type = std::map<std::string, T>;
        static std::string_view expecting() { return "a map"; }
        template <class M>
        Expected<value_type> visit_map(M& map) {
            value_type out;
            while (true) {
                // Key and value must be taken in turn, since value() belongs to the key that
                // next_key() returned last.
                auto key = map.next_key();
                if (!key) return fail(std::move(key.error()));
                if (!*key) return out;
                auto value = map.value([](auto& s) { return Codec<T>::read(s); });
                if (!value) return fail(std::move(value.error()));
                // With {"a":1,"b":2,"a":3} the second "a" overwrites the first and the map holds
                // a=3, b=2; emplace would keep 1.
                out.insert_or_assign(std::move(**key), std::move(*value));
            }
        }
    };
    template <class S>
    static Expected<std::map<std::string, T>> read(S& source) {
        Visitor visitor;
        return source.read_map(visitor);
    }
    static nlohmann::ordered_json write(const std::map<std::string, T>& value) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        // std::map iterates in key order, so members are written sorted, whatever order they were
        // read in.
        for (const auto& [key, item] : value) out[key] = Codec<T>::write(item);
        return out;
    }
};

// Any JSON value, kept as it came.
template <>
struct Codec<Content> {
    template <class S>
    static Expected<Content> read(S& source) { return source.read_content(); }
    // Duplicates that Content kept are merged at this point: {"a":1,"a":2} is written as {"a":2}.
    static nlohmann::ordered_json write(const Content& value) { return to_ordered_json(value); }
};

template <>
struct Codec<nlohmann::ordered_json> {
    template <class S>
    static Expected<nlohmann::ordered_json> read(S& source) {
        // Goes through Content, so both readers need only read_content and the conversion settles
        // the duplicates.
        auto content = source.read_content();
        if (!content) return fail(std::move(content.error()));
        return to_ordered_json(*content);
    }
    static nlohmann::ordered_json write(const nlohmann::ordered_json& value) { return value; }
};

template <>
struct Codec<nlohmann::json> {
    template <class S>
    static Expected<nlohmann::json> read(S& source) {
        auto content = source.read_content();
        if (!content) return fail(std::move(content.error()));
        return to_json(*content);
    }
    static nlohmann::ordered_json write(const nlohmann::json& value) {
        // The two nlohmann types keep members in different containers, so the value goes through
        // compact text. The replace handler puts U+FFFD in place of invalid UTF-8, on which the
        // default handler would throw. Members come out sorted by key, as nlohmann::json holds
        // them.
        return nlohmann::ordered_json::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
};

}  // namespace brimlet::json
