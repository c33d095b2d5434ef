#pragma once

// The strict JSON reader and the matching writer, for every record and file format of the program.
//
// Reading is strict and position-aware: members in any order, unknown members skipped, a member
// given twice refused, a missing required member refused, the exact texts "missing field `x`",
// "invalid type: integer `5`, expected a string", ... followed by " at line L column C".
//
// How to declare a record (do it once, in a header next to the struct, inside namespace brimlet::json):
//
//     template <>
//     struct Record<RetryConfig> {
//         static constexpr std::string_view expecting = "struct RetryConfig";   // used in messages
//         static constexpr auto members = std::make_tuple(
//             member("max_retries", &RetryConfig::max_retries),                  // required
//             member("backoff_ms", &RetryConfig::backoff_ms, defaulted),         // may be left out
//             member("mode", &RetryConfig::mode, defaulted_in_object),           // left out of objects only
//             member("note", &RetryConfig::note),                                // std::optional: may be
//                                                                                // missing or null
//             member<Usize>("limit", &RetryConfig::limit));                      // with its own codec
//         // optional extras:
//         // static constexpr bool deny_unknown_fields = true;
//         // static constexpr std::string_view length_expecting = "struct Duration";
//         // static Expected<void> finish(RetryConfig& value);                  // checks after reading
//     };
//
// The array form [max_retries, backoff_ms, ...] is accepted too; too few values give
// "invalid length N, expected struct RetryConfig with 2 elements" (N: the position of the first member
// the array lacks but must hold), too many "trailing characters".
// A Defaulted member keeps the value of a default-constructed record when missing.
//
// Enums without data (written as "Name", read from "Name" or {"Name": null}):
//
//     template <>
//     struct Enum<ApiKeyLocation> {
//         static constexpr std::array values = {std::pair{ApiKeyLocation::Header, std::string_view("Header")},
//                                               std::pair{ApiKeyLocation::Query, std::string_view("Query")}};
//     };
//
// std::variant with data, externally tagged ("None", {"BearerToken": "..."}, {"Basic": {...}}):
//
//     template <>
//     struct Variants<Auth> {
//         static constexpr std::string_view name = "Auth";
//         static constexpr auto alternatives = std::make_tuple(
//             unit_variant<auth::None>("None"),
//             newtype_variant("BearerToken", &auth::BearerToken::token),   // payload: one member
//             struct_variant<auth::Basic>("Basic"),                        // payload: Record<auth::Basic>
//             value_variant<OAuth2Config>("OAuth2"));                      // payload: the alternative itself
//     };
//
// Internally tagged ({"action": "set_header", "key": ..., "value": ...}, or ["set_header", key, value]):
// add `static constexpr std::string_view tag = "action";` and use struct_variant / unit_variant.
// Records used as struct variants say so in their expecting text: "struct variant Auth::Basic".
// Untagged (the first alternative that reads the value wins, else "data did not match any variant of
// untagged enum Name"): add `static constexpr bool untagged = true;`; a unit alternative matches null.
// Members written only when set: member("description", &Item::description, omit_when_empty).
//
// Plain types: std::string ("a string"), bool, u8/u16/u32/u64/i32/i64, double, std::optional<T>
// (null is absent), std::vector<T> ("a sequence"), std::pair<A, B> (a two-element array),
// std::map<std::string, T>, and nlohmann::json / nlohmann::ordered_json / Content for any value.
// A codec of your own is a struct with `template <class S> static Expected<T> read(S&)` and
// `static nlohmann::ordered_json write(const T&)`; see codec.hpp for examples.
//
// The shared records (HttpRequest, RequestConfig, Auth, ...) are declared in data/json_records.hpp;
// include it to embed them in a record of your own.
//
// Positions follow the reading steps: a value's error points after the value, a record's error
// (missing field, invalid length) after its closing bracket. An error in the payload of an enum
// or in the members after an internal tag is placed by the enclosing record or list; at the top
// level it has none (line 0, shown without " at line ...").
//
// Use:
//     Result<RetryConfig> config = json::read<RetryConfig>(text);     // AppError::JsonError on failure
//     json::Expected<RetryConfig> raw = json::parse<RetryConfig>(text); // json::Error (message, line, column)
//     nlohmann::ordered_json value = json::write(config);
//     std::string compact = json::to_compact(config);                   // {"max_retries":0,...}
//     std::string pretty = json::to_pretty(config);                     // two-space indent

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"
#include "json/codec.hpp"
#include "json/content.hpp"
#include "json/content_reader.hpp"
#include "json/error.hpp"
#include "json/record.hpp"
#include "json/text_reader.hpp"
#include "json/variants.hpp"

namespace brimlet::json {

// Reads one value of type T from the whole text (nothing but white space may follow it).
template <class T>
Expected<T> parse(std::string_view text) {
    TextReader reader(text);
    auto value = Codec<T>::read(reader);
    if (!value) return value;
    if (auto end = reader.end(); !end) return fail(std::move(end.error()));
    return value;
}

template <class T>
Result<T> read(std::string_view text) {
    auto value = parse<T>(text);
    if (!value) return brimlet::fail(to_app_error(value.error()));
    return std::move(*value);
}

template <class T>
nlohmann::ordered_json write(const T& value) {
    return Codec<T>::write(value);
}

// Compact: no blank anywhere. Only the quote, the backslash and control characters are escaped
// (\b \t \n \f \r, others as \u00xx); other characters are written as UTF-8, invalid UTF-8 as U+FFFD.
// Floats in shortest form (1.0, 1e20, 1.5e-7); NaN and infinities as null. Never throws.
std::string dump_compact(const nlohmann::ordered_json& value);
// Two spaces per level, "key": value, empty containers as [] and {}.
std::string dump_pretty(const nlohmann::ordered_json& value);
// Appends `text` as a JSON string with the escapes of dump_compact.
void append_json_string(std::string& out, std::string_view text);

template <class T>
std::string to_compact(const T& value) {
    return dump_compact(Codec<T>::write(value));
}

template <class T>
std::string to_pretty(const T& value) {
    return dump_pretty(Codec<T>::write(value));
}

}  // namespace brimlet::json
