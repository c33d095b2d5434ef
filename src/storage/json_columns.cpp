/*
 * Converts the JSON text columns to and from lists in memory. Writing goes through one compact
 * dump that turns the library's exceptions into error results. Reading pairs first tries a small
 * scanner for the plain compact form and falls back to the strict reader, while lists of strings
 * go straight to the strict one. The or_empty readers add logging and an empty result on top of
 * these.
 */
#include "storage/json_columns.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// dump() throws on text that is not UTF-8; the exception ends here and becomes an error result.
Result<std::string> dump_compact(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        return fail(serialization_error(error.what()));
    }
}

template <class T>
T logged_or_empty(json::Expected<T> read, const StoredColumn& where) {
    if (read) return std::move(*read);
    logger(storage_log_target)->error("{}", unreadable_column_text(where, read.error()));
    return {};
}

}  // namespace

Result<std::string> pairs_to_json(const StoredPairs& pairs) {
    // Starts as an array so that no pairs give [] rather than null. Order and repeated names
    // survive, as in [["a","1"],["a","2"]].
    nlohmann::json array = nlohmann::json::array();
    for (const auto& [name, value] : pairs) array.push_back(nlohmann::json::array({name, value}));
    return dump_compact(array);
}

Result<std::string> strings_to_json(const std::vector<std::string>& texts) {
    // Parentheses matter: braces could wrap the list in a further array.
    return dump_compact(nlohmann::json(texts));
}

namespace {

// The compact form this program writes, without escapes or white space, read directly: the strict reader costs
// more than the rest of a listed row together. Anything else is left to the strict reader.
std::optional<StoredPairs> plain_pairs(std::string_view json) {
    const char* at = json.data();
    const char* const end = at + json.size();
    // Moves on only when the character matches, so a failed take can be followed by a try for
    // another one.
    auto take = [&](char c) {
        if (at == end || *at != c) return false;
        ++at;
        return true;
    };
    // '"', bytes that need no escape, '"'.
    auto string = [&](std::string& out) {
        if (!take('"')) return false;
        const char* start = at;
        bool ascii = true;
        for (; at != end && *at != '"'; ++at) {
            const auto byte = static_cast<unsigned char>(*at);
            // Escapes are left for the strict reader to decode, and raw control bytes for it to
            // refuse.
            if (byte == '\\' || byte < 0x20) return false;
            ascii = ascii && byte < 0x80;
        }
        if (at == end) return false;
        out.assign(start, at);
        ++at;
        // Bytes from 0x80 up call for a UTF-8 check; pure ASCII skips it.
        return ascii || is_valid_utf8(out);
    };
    StoredPairs pairs;
    if (!take('[')) return std::nullopt;
    if (take(']')) return at == end ? std::optional(std::move(pairs)) : std::nullopt;
    // A [ inside a text only makes the reservation larger than needed.
    pairs.reserve(static_cast<std::size_t>(std::count(at, end, '[')));
    do {
        auto& [name, value] = pairs.emplace_back();
        // A comma before the closing bracket fails here, since another [ must follow it.
        if (!take('[') || !string(name) || !take(',') || !string(value) || !take(']')) return std::nullopt;
    } while (take(','));
    if (!take(']') || at != end) return std::nullopt;
    return pairs;
}

}  // namespace

json::Expected<StoredPairs> pairs_from_json(std::string_view json) {
    // No value means only that the text is not in the plain form; whether it is an error is
    // decided by the strict reader.
    if (auto plain = plain_pairs(json)) return std::move(*plain);
    return json::parse<StoredPairs>(json);
}

json::Expected<std::vector<std::string>> strings_from_json(std::string_view json) {
    return json::parse<std::vector<std::string>>(json);
}

std::string unreadable_column_text(const StoredColumn& where, const json::Error& error) {
    return fmt::format("Stored {} of {} {} could not be read: {}", where.column, where.owner, where.id,
                       json::error_text(error));
}

StoredPairs pairs_or_empty(std::string_view json, const StoredColumn& where) {
    return logged_or_empty(pairs_from_json(json), where);
}

std::vector<std::string> strings_or_empty(std::string_view json, const StoredColumn& where) {
    return logged_or_empty(strings_from_json(json), where);
}

}  // namespace brimlet
