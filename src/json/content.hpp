#pragma once

// A JSON value held in memory exactly as read: object members keep their order and their duplicates.
// Internally tagged records are read in two steps (the whole value first, then the record from it),
// and this is what the first step keeps.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace brimlet::json {

struct ContentEntry;

struct Content {
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Array = std::vector<Content>;
    using Object = std::vector<ContentEntry>;

    std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> value;

    bool operator==(const Content&) const;
};

struct ContentEntry {
    std::string key;
    Content value;
    bool operator==(const ContentEntry&) const = default;
};

inline bool Content::operator==(const Content& other) const { return value == other.value; }

// How the value is named in an "invalid type" message.
std::string describe(const Content& content);

// Its nodes and text bytes (strings and member keys): what copying it costs.
std::size_t copy_cost(const Content& content);

// Objects keep the last of duplicate members, at the place of the first.
nlohmann::ordered_json to_ordered_json(const Content& content);
nlohmann::json to_json(const Content& content);

}  // namespace brimlet::json
