#pragma once

// A JSON value held parsed, as values passed through the program are kept (GraphQL variables, response data):
// object members sorted by key in byte order with the last of a repeated key kept, integers kept exactly as their
// decimal digits whatever their size, other numbers as doubles. Written out again in that normal form.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/error.hpp"

namespace brimlet::json {

// The readers stay out of this header: the records that hold a Value reach the screens, which read no JSON.
// Codec<Value> is in json/value_codec.hpp.
struct Content;
class TextReader;
struct ValueMember;

struct Value {
    struct Null {
        bool operator==(const Null&) const = default;
    };
    // An integer written without fraction or exponent, as its digits with a leading "-" when negative. Beyond
    // 64 bits too, so that a value passed through loses nothing.
    struct Integer {
        std::string digits;
        bool operator==(const Integer&) const = default;
    };
    using Array = std::vector<Value>;
    using Object = std::vector<ValueMember>;  // sorted by key, keys unique

    std::variant<Null, bool, Integer, double, std::string, Array, Object> value;

    bool operator==(const Value&) const;
};

struct ValueMember {
    std::string key;
    Value value;
    bool operator==(const ValueMember&) const = default;
};

inline bool Value::operator==(const Value& other) const { return value == other.value; }

// Reads one value at the reader's position (objects and arrays count towards its nesting limit).
Expected<Value> read_value(TextReader& reader);
// The same from a value already held as Content, whose integers beyond 64 bits are already doubles.
Value value_from_content(const Content& content);

// Sorts the members by key and keeps the last of each repeated key.
Value::Object normal_object(std::vector<ValueMember> members);

// Two spaces per level, "key": value, empty containers as [] and {}, no line break at the end.
std::string value_to_pretty(const Value& value);
// Appends the value; indent < 0 is the compact form (no blank anywhere; strings escaped as dump_compact does),
// otherwise `level` is the nesting level it starts at.
void append_value(std::string& out, const Value& value, int indent, int level);

}  // namespace brimlet::json
