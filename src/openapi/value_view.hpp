#pragma once

// A read-only view of one node of a parsed description: the value, and for a YAML text the plain-scalar literals
// beside it. The literal tree mirrors the value: a plain scalar read as a number or boolean has its literal text
// there, a container has an array of its children's literals (by position, map members too), anything else null.
// A text member then takes a plain scalar's own text (`version: 1.0` is "1.0").

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "json/content.hpp"

namespace brimlet::openapi {

struct ValueView {
    const json::Content* value = nullptr;
    const json::Content* literal = nullptr;

    ValueView() = default;
    ValueView(const json::Content& content) : value(&content) {}  // NOLINT: a bare value has no literals
    ValueView(const json::Content* content, const json::Content* literals) : value(content), literal(literals) {}

    const json::Content::Object* object() const { return value ? std::get_if<json::Content::Object>(&value->value) : nullptr; }
    const json::Content::Array* array() const { return value ? std::get_if<json::Content::Array>(&value->value) : nullptr; }
    const std::string* string() const { return value ? std::get_if<std::string>(&value->value) : nullptr; }

    // The i-th element of an array or the i-th member's value of an object.
    ValueView child(std::size_t index) const;
    // The member named `key` (the last one when a key repeats); an empty view when there is none.
    ValueView member(std::string_view key) const;
    bool has_member(std::string_view key) const { return member(key).value != nullptr; }

    // A JSON string, or the literal text of a plain YAML scalar read as another kind.
    std::optional<std::string> text() const;
};

// Where the references of one document point, and an index of each large object they pass through: following many
// references then costs time in proportion to their number, not to their number times the objects' sizes.
struct ReferenceCache {
    std::unordered_map<std::string, std::optional<ValueView>> targets;
    std::unordered_map<const json::Content::Object*, std::unordered_map<std::string_view, std::size_t>> members;
};

// A reference object's target within `root`: follows "$ref" members that point into the document ("#/a/b", with
// the JSON pointer escapes ~0 and ~1 and percent-encoding) until a node that is no reference. None when a reference
// leaves the document, points nowhere or goes round in circles. The cache, when given, must be used with one root.
std::optional<ValueView> resolve_reference(ValueView node, ValueView root, ReferenceCache* cache = nullptr);

// Objects keep one member per key: the last of a repeated key, at the place of the first.
void keep_last_members(json::Content& content);

}  // namespace brimlet::openapi
