/*
 * Turns JSON text or already parsed Content into Value trees and writes such trees back out as
 * text. Both ways in recurse through arrays and objects and pass the members of each object
 * through one sorting step, so member order and repeated keys in the input leave no trace in the
 * tree. Integers travel as digit strings, which the writer copies out unchanged. The writer is one
 * recursive function with a byte threshold; full output sets that threshold out of reach, while a
 * prefix stops early.
 */
#include "json/value.hpp"
#include "json/value_prefix.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "json/json.hpp"
#include "json/value_codec.hpp"
#include "util/overloaded.hpp"

namespace brimlet::json {

namespace {

// `token` is the number exactly as it stood in the text, sign included. It matters only for Float,
// since the other kinds are formatted back from their 64-bit value.
Value number_value(const Number& number, std::string_view token) {
    switch (number.kind) {
        case Number::Kind::Unsigned: return Value{Value::Integer{fmt::format("{}", number.u)}};
        case Number::Kind::Signed: return Value{Value::Integer{fmt::format("{}", number.i)}};
        case Number::Kind::Float: break;
    }
    // The reader turns an integer beyond 64 bits into a double; its digits are kept instead. "-0" stays the
    // double -0.0, as the reader has it.
    const bool integer_token = token.find_first_of(".eE") == std::string_view::npos;
    // For 18446744073709551616, one past the unsigned 64-bit range, the token holds no '.', 'e' or
    // 'E', so its digits are kept. A token such as 1.0 goes on to become a double, even though its
    // value is whole.
    if (integer_token && token != "-0") return Value{Value::Integer{std::string(token)}};
    return Value{number.f};
}

// JSON has no text for infinities or NaN, so they become null and would read back as Null, not as
// a number.
void write_number(std::string& out, double value) {
    out += std::isfinite(value) ? float_text(value) : "null";
}

}  // namespace

// Equality of Values compares members in order, so two objects with the same members compare equal
// only once both have been through here.
Value::Object normal_object(std::vector<ValueMember> members) {
    // The sort must be stable: equal keys then stay in input order, and the overwriting below ends
    // with the last one. {"b":1,"a":2,"b":3} sorts to a:2, b:1, b:3 and results in a:2, b:3.
    std::stable_sort(members.begin(), members.end(),
                     [](const ValueMember& a, const ValueMember& b) { return a.key < b.key; });
    Value::Object out;
    out.reserve(members.size());
    for (auto& member : members) {
        if (!out.empty() && out.back().key == member.key) {
            out.back().value = std::move(member.value);
        } else {
            out.push_back(std::move(member));
        }
    }
    return out;
}

// Picks the kind by the first byte after white space. Containers call this function again for each
// element, so the reader's nesting limit also bounds the recursion here.
Expected<Value> read_value(TextReader& reader) {
    auto peek = reader.parse_whitespace();
    if (!peek) return fail(reader.peek_error(SyntaxCode::EofWhileParsingValue));
    switch (*peek) {
        case 'n':
            reader.eat_char();
            if (auto r = reader.parse_ident("ull"); !r) return fail(std::move(r.error()));
            return Value{Value::Null{}};
        case 't':
        case 'f': {
            // The first byte is left in place here, unlike for null and strings, whose parsing
            // steps expect it to be consumed already.
            auto value = reader.read_bool("a boolean");
            if (!value) return fail(std::move(value.error()));
            return Value{*value};
        }
        case '"': {
            reader.eat_char();
            auto text = reader.parse_string();
            if (!text) return fail(std::move(text.error()));
            return Value{std::move(*text)};
        }
        case '[': {
            // Entered before the bracket is consumed, so that an error about the limit is raised
            // at that bracket.
            if (auto nested = reader.enter_nested(); !nested) return fail(std::move(nested.error()));
            reader.eat_char();
            Value::Array items;
            // The lambda catches early returns from a failed element, so leave_nested and end_seq
            // run on both outcomes.
            Expected<void> read = [&]() -> Expected<void> {
                TextSeqAccess seq(reader);
                while (true) {
                    auto item = seq.next([](TextReader& r) { return read_value(r); });
                    if (!item) return fail(std::move(item.error()));
                    if (!*item) return {};
                    items.push_back(std::move(**item));
                }
            }();
            reader.leave_nested();
            auto end = reader.end_seq();
            // The element's error wins over one from the closing bracket. It is placed only after
            // end_seq has run, because a data error takes the position behind the bracket; a
            // syntax error keeps its own.
            if (!read) return fail(reader.fix_position(std::move(read.error())));
            if (!end) return fail(std::move(end.error()));
            return Value{std::move(items)};
        }
        case '{': {
            if (auto nested = reader.enter_nested(); !nested) return fail(std::move(nested.error()));
            reader.eat_char();
            std::vector<ValueMember> members;
            Expected<void> read = [&]() -> Expected<void> {
                TextMapAccess map(reader);
                while (true) {
                    auto key = map.next_key();
                    if (!key) return fail(std::move(key.error()));
                    if (!*key) return {};
                    auto value = map.value([](TextReader& r) { return read_value(r); });
                    if (!value) return fail(std::move(value.error()));
                    // Members are gathered in text order with repeats included, as normal_object
                    // needs that order to find the last of a repeated key.
                    members.push_back(ValueMember{std::move(**key), std::move(*value)});
                }
            }();
            reader.leave_nested();
            auto end = reader.end_map();
            if (!read) return fail(reader.fix_position(std::move(read.error())));
            if (!end) return fail(std::move(end.error()));
            return Value{normal_object(std::move(members))};
        }
        default: break;
    }
    if (*peek == '-' || (*peek >= '0' && *peek <= '9')) {
        // Taken before the minus sign is consumed, so that the token for -12 is "-12" and not
        // "12".
        const std::size_t start = reader.index();
        const bool positive = *peek != '-';
        if (!positive) reader.eat_char();
        auto number = reader.parse_integer(positive);
        if (!number) return fail(std::move(number.error()));
        return number_value(*number, reader.text().substr(start, reader.index() - start));
    }
    return fail(reader.peek_error(SyntaxCode::ExpectedSomeValue));
}

// The content is only read, so strings and keys are copied. A double stays a double: an integer
// beyond 64 bits that arrives this way compares unequal to the same number read by read_value,
// which holds digits.
Value value_from_content(const Content& content) {
    return std::visit(overloaded{
                          [](const Content::Null&) { return Value{Value::Null{}}; },
                          [](bool b) { return Value{b}; },
                          [](std::uint64_t u) { return Value{Value::Integer{fmt::format("{}", u)}}; },
                          [](std::int64_t i) { return Value{Value::Integer{fmt::format("{}", i)}}; },
                          [](double d) { return Value{d}; },
                          [](const std::string& s) { return Value{s}; },
                          [](const Content::Array& items) {
                              Value::Array out;
                              out.reserve(items.size());
                              for (const Content& item : items) out.push_back(value_from_content(item));
                              return Value{std::move(out)};
                          },
                          [](const Content::Object& entries) {
                              std::vector<ValueMember> members;
                              members.reserve(entries.size());
                              for (const ContentEntry& entry : entries) {
                                  members.push_back(ValueMember{entry.key, value_from_content(entry.value)});
                              }
                              return Value{normal_object(std::move(members))};
                          },
                      },
                      content.value);
}

namespace {

// Writes the value as append_value does, but writes nothing more once `out` holds `stop_at` bytes, so what it
// wrote is always a beginning of the whole text.
void append_value_until(std::string& out, const Value& value, int indent, int level, std::size_t stop_at) {
    // Called only with indent >= 0, since a negative product would turn into a huge count. With
    // indent 2, the elements of an array at level 1 start after 4 spaces.
    const auto newline = [&](int depth) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(indent * depth), ' ');
    };
    std::visit(overloaded{
                   [&](const Value::Null&) { out += "null"; },
                   [&](bool b) { out += b ? "true" : "false"; },
                   [&](const Value::Integer& integer) { out += integer.digits; },
                   [&](double d) { write_number(out, d); },
                   [&](const std::string& text) { append_json_string(out, text); },
                   [&](const Value::Array& items) {
                       if (items.empty()) {
                           out += "[]";
                           return;
                       }
                       out.push_back('[');
                       for (std::size_t i = 0; i < items.size(); ++i) {
                           // The threshold is tested between elements, not inside them, so the
                           // output can run past it. In compact form with stop_at 2, [10,20] gives
                           // "[10", which is 3 bytes.
                           if (out.size() >= stop_at) return;
                           if (i > 0) out.push_back(',');
                           if (indent >= 0) newline(level + 1);
                           append_value_until(out, items[i], indent, level + 1, stop_at);
                       }
                       // Since `out` only grows, once a nested call has stopped, each enclosing
                       // level stops here too. Otherwise a closing bracket would follow omitted
                       // elements and the output would no longer be a beginning of the whole text.
                       if (out.size() >= stop_at) return;
                       if (indent >= 0) newline(level);
                       out.push_back(']');
                   },
                   [&](const Value::Object& members) {
                       if (members.empty()) {
                           out += "{}";
                           return;
                       }
                       out.push_back('{');
                       for (std::size_t i = 0; i < members.size(); ++i) {
                           if (out.size() >= stop_at) return;
                           if (i > 0) out.push_back(',');
                           if (indent >= 0) newline(level + 1);
                           append_json_string(out, members[i].key);
                           // No test stands between key and value, so a member once begun gets its
                           // key, colon and at least the start of its value.
                           out += indent >= 0 ? ": " : ":";
                           append_value_until(out, members[i].value, indent, level + 1, stop_at);
                       }
                       if (out.size() >= stop_at) return;
                       if (indent >= 0) newline(level);
                       out.push_back('}');
                   },
               },
               value.value);
}

}  // namespace

void append_value(std::string& out, const Value& value, int indent, int level) {
    // No string can grow to npos bytes, so the threshold is never reached and the whole value is
    // written.
    append_value_until(out, value, indent, level, std::string::npos);
}

std::string value_to_pretty(const Value& value) {
    std::string out;
    append_value(out, value, 2, 0);
    return out;
}

// Returns the whole text if it is shorter than `bytes`, otherwise at least `bytes` bytes and
// possibly more, as strings and numbers are not split. Even with 0, the array [1] gives "[".
std::string value_to_pretty_prefix(const Value& value, std::size_t bytes) {
    std::string out;
    append_value_until(out, value, 2, 0, bytes);
    return out;
}

}  // namespace brimlet::json
