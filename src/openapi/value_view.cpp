/*
 * Navigates a parsed description and follows the references inside it. A view steps down through
 * child, which takes the same position in the value and in the literal tree, so member and pointer
 * lookups come down to finding a position. resolve_reference reads "$ref", has follow_pointer walk
 * from the root token by token, and repeats this until it meets a node that is no reference.
 * keep_last_members rewrites the tree itself, so it has to run before views, literal trees or a
 * ReferenceCache are made over that tree.
 */
#include "openapi/value_view.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/url_encoding.hpp"

namespace brimlet::openapi {

using json::Content;

// The two lookups fail apart: without a literal array, or with one too short, the child still has
// its value and just a null literal. An index beyond the value, or a value that is no container,
// gives an empty view.
ValueView ValueView::child(std::size_t index) const {
    const Content* literal_child = nullptr;
    if (literal) {
        if (const auto* items = std::get_if<Content::Array>(&literal->value); items && index < items->size()) {
            literal_child = &(*items)[index];
        }
    }
    if (const auto* items = array(); items && index < items->size()) return {&(*items)[index], literal_child};
    if (const auto* entries = object(); entries && index < entries->size()) {
        return {&(*entries)[index].value, literal_child};
    }
    return {};
}

ValueView ValueView::member(std::string_view key) const {
    const auto* entries = object();
    if (!entries) return {};
    // Goes from the back so that the last of a repeated key is met first.
    for (std::size_t i = entries->size(); i-- > 0;) {
        if ((*entries)[i].key == key) return child(i);
    }
    return {};
}

std::optional<std::string> ValueView::text() const {
    if (const auto* s = string()) return *s;
    if (value && literal) {
        if (const auto* s = std::get_if<std::string>(&literal->value)) return *s;
    }
    return std::nullopt;
}

namespace {

std::string unescaped_token(std::string_view token) {
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        // A single pass keeps the escapes apart: "~01" gives "~" and then a plain "1", so "~1",
        // where replacing "~0" first and "~1" after it would give "/". A "~" before anything else
        // stays as it is.
        if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
            out.push_back(token[i + 1] == '0' ? '~' : '/');
            ++i;
        } else {
            out.push_back(token[i]);
        }
    }
    return out;
}

// Objects this large are looked up through an index once a reference passes through them.
constexpr std::size_t indexed_object_size = 16;

// The node must be an object, as entries is used unchecked. The index holds views of the keys
// under the address of the entries, so the tree must stay unchanged while the cache is in use.
ValueView member_of(ValueView node, const std::string& key, ReferenceCache* cache) {
    const auto* entries = node.object();
    if (!cache || entries->size() < indexed_object_size) return node.member(key);
    auto [index, added] = cache->members.try_emplace(entries);
    if (added) {
        index->second.reserve(entries->size());
        // Later positions overwrite earlier ones, so a repeated key leads to its last member, as
        // in ValueView::member.
        for (std::size_t i = 0; i < entries->size(); ++i) index->second.insert_or_assign((*entries)[i].key, i);
    }
    const auto found = index->second.find(key);
    return found == index->second.end() ? ValueView() : node.child(found->second);
}

std::optional<ValueView> follow_pointer(ValueView root, std::string_view reference, ReferenceCache* cache) {
    if (!reference.starts_with('#')) return std::nullopt;  // another file
    // Decoding comes before splitting, so "%2F" divides tokens just as "/" does, and a slash
    // within a key has to be written "~1". A bare "#" leaves the pointer empty, skips the loop and
    // gives the root.
    const std::string pointer = percent_decode(reference.substr(1));
    if (!pointer.empty() && pointer.front() != '/') return std::nullopt;
    ValueView node = root;
    std::size_t start = 1;
    // The `<=` lets a trailing slash name an empty key: in "/a/" start is 3 after the token "a",
    // equal to the size, and one more token, "", is looked up.
    while (start <= pointer.size() && !pointer.empty()) {
        std::size_t end = pointer.find('/', start);
        if (end == std::string::npos) end = pointer.size();
        const std::string token = unescaped_token(std::string_view(pointer).substr(start, end - start));
        if (node.object()) {
            node = member_of(node, token, cache);
        } else if (const auto* items = node.array()) {
            std::size_t index = 0;
            bool digits = !token.empty();
            for (char c : token) {
                // Stops before the next multiplication once index has passed the array's size, so
                // a long run of digits cannot wrap round to a valid position. With 3 items, "12"
                // gets as far as 12 and child gives an empty view.
                if (c < '0' || c > '9' || index > items->size()) {
                    digits = false;
                    break;
                }
                index = index * 10 + static_cast<std::size_t>(c - '0');
            }
            node = digits ? node.child(index) : ValueView();
        } else {
            return std::nullopt;
        }
        if (!node.value) return std::nullopt;
        start = end + 1;
    }
    return node;
}

}  // namespace

std::optional<ValueView> resolve_reference(ValueView node, ValueView root, ReferenceCache* cache) {
    // Longer chains than this are taken for a loop.
    constexpr int max_hops = 32;
    // The pass with hop 32 is the last to look at a node, so a chain of 32 references still
    // resolves and one of 33 gives none.
    for (int hop = 0; hop <= max_hops; ++hop) {
        if (!node.object()) return node;
        const ValueView ref = node.member("$ref");
        const std::string* target = ref.string();
        // An object whose "$ref" is not a string is an ordinary node, for instance a map with a
        // member of that name.
        if (!target) return node;
        std::optional<ValueView> next;
        if (!cache) {
            next = follow_pointer(root, *target, nullptr);
        } else if (auto known = cache->targets.find(*target); known != cache->targets.end()) {
            next = known->second;
        } else {
            next = follow_pointer(root, *target, cache);
            // Failures are stored too, so a broken target is searched for once. The entry is the
            // result of one hop, not the end of the chain.
            cache->targets.emplace(*target, next);
        }
        if (!next) return std::nullopt;
        node = *next;
    }
    return std::nullopt;
}

namespace {

bool has_repeated_key(const Content::Object& entries) {
    if (entries.size() < 2) return false;
    // Small objects are compared pair by pair, at most 120 comparisons for 16 keys, without
    // building a hash table.
    if (entries.size() <= 16) {
        for (std::size_t i = 1; i < entries.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (entries[i].key == entries[j].key) return true;
            }
        }
        return false;
    }
    std::unordered_map<std::string_view, std::size_t> seen;
    seen.reserve(entries.size());
    for (const auto& entry : entries) {
        if (!seen.emplace(entry.key, 0).second) return true;
    }
    return false;
}

void keep_last_in_object(Content::Object& entries) {
    if (!has_repeated_key(entries)) return;
    std::unordered_map<std::string_view, std::size_t> first;
    std::vector<std::size_t> place(entries.size());
    Content::Object out;
    // Gives each key its place before anything moves, because the map's views point into the keys
    // of entries. Keys a, b, a give the places 0, 1, 0 and two slots in out.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto [found, inserted] = first.emplace(entries[i].key, out.size());
        if (inserted) out.emplace_back();
        place[i] = found->second;
    }
    // Runs in ascending order so that a later entry overwrites an earlier one in the same slot.
    for (std::size_t i = 0; i < entries.size(); ++i) out[place[i]] = std::move(entries[i]);
    entries = std::move(out);
}

}  // namespace

void keep_last_members(Content& content) {
    if (auto* items = std::get_if<Content::Array>(&content.value)) {
        for (Content& item : *items) keep_last_members(item);
    } else if (auto* entries = std::get_if<Content::Object>(&content.value)) {
        // Repeats go first, so the recursion does not visit values that are dropped.
        keep_last_in_object(*entries);
        for (auto& entry : *entries) keep_last_members(entry.value);
    }
}

}  // namespace brimlet::openapi
