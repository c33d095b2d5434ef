/*
 * Lets codecs and visitors read a Content tree through the calls they make on a reader. A
 * ContentReader stands on one node: scalar requests are answered at once, and for arrays, objects
 * and enums it hands the visitor an access object, which makes a new ContentReader for each child
 * it is asked to read. Control thus passes back and forth between visitor and reader down the
 * tree. Readers and accesses hold references or pointers into the tree and own none of it, so the
 * Content must outlive them.
 */
#pragma once

// The typed reading steps over a value already held as Content (see content.hpp). Errors raised here
// carry no position; the text step that read the Content gives them one.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "json/content.hpp"
#include "json/error.hpp"
#include "json/text_reader.hpp"

namespace brimlet::json {

// The access classes use this type in their signatures before it is defined, which is why the
// bodies that create a ContentReader come after the class.
class ContentReader;

class ContentSeqAccess {
public:
    explicit ContentSeqAccess(const Content::Array& items) : items_(items) {}

    // The result type follows the callback: if read returns Expected<T>, next returns
    // Expected<std::optional<T>>, empty once the items run out.
    template <class F>
    auto next(F&& read) -> Expected<std::optional<typename decltype(read(std::declval<ContentReader&>()))::value_type>>;

    // Counts elements handed to a callback, including one whose read failed. Together with
    // remaining() it adds up to the size of the array.
    std::size_t consumed() const { return next_; }
    std::size_t remaining() const { return items_.size() - next_; }

private:
    const Content::Array& items_;
    std::size_t next_ = 0;
};

class ContentMapAccess {
public:
    explicit ContentMapAccess(const Content::Object& entries) : entries_(entries) {}

    Expected<std::optional<std::string>> next_key() {
        // At the end next_ stays put, so asking again gives an empty result again. Duplicate keys
        // are handed out one by one; the visitor decides what they mean.
        if (next_ >= entries_.size()) return std::optional<std::string>();
        return std::optional<std::string>(entries_[next_++].key);
    }

    template <class F>
    auto value(F&& read) -> decltype(read(std::declval<ContentReader&>()));

    // next_key() has already stepped past the entry, so an unwanted value needs no work.
    Expected<void> skip_value() { return {}; }

private:
    const Content::Object& entries_;
    std::size_t next_ = 0;
};

class ContentVariantAccess {
public:
    explicit ContentVariantAccess(const Content* payload) : payload_(payload) {}

    Expected<void> unit();
    template <class F>
    auto newtype(F&& read) -> decltype(read(std::declval<ContentReader&>()));
    template <class V>
    Expected<typename V::value_type> struct_variant(V& visitor);

private:
    const Content* payload_;  // null for a bare variant name
};

inline std::string elements_in(std::size_t count, std::string_view where) {
    return fmt::format("{} element{} in {}", count, count == 1 ? "" : "s", where);
}

class ContentReader {
public:
    explicit ContentReader(const Content& content) : content_(content) {}

    const Content& content() const { return content_; }

    Expected<std::string> read_string(std::string_view expecting) {
        // No conversion is tried: a number or a boolean is not taken for a string. The text is
        // returned as a copy, so it may outlive the tree.
        if (const auto* text = std::get_if<std::string>(&content_.value)) return *text;
        return fail(invalid_type(describe(content_), expecting));
    }

    Expected<bool> read_bool(std::string_view expecting) {
        if (const auto* b = std::get_if<bool>(&content_.value)) return *b;
        return fail(invalid_type(describe(content_), expecting));
    }

    Expected<void> read_unit(std::string_view expecting) {
        if (std::holds_alternative<Content::Null>(content_.value)) return {};
        return fail(invalid_type(describe(content_), expecting));
    }

    // Copies the whole subtree, at a price that copy_cost measures.
    Expected<Content> read_content() { return content_; }
    Expected<void> skip() { return {}; }

    Expected<std::size_t> read_identifier(std::span<const std::string_view> names, std::string_view expecting) {
        const auto* text = std::get_if<std::string>(&content_.value);
        if (!text) return fail(invalid_type(describe(content_), expecting));
        // The result is a position in `names`, which visit_variant and visit_tagged later receive,
        // so the visitor's cases must follow the order of its variant_names(). Names match byte
        // for byte.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == *text) return i;
        }
        return fail(unknown_variant(*text, names));
    }

    // Exactly one of u, i and f is filled in, so the callback must look at kind first. Its return
    // type has to be an Expected, since a value that is no number returns a failure without
    // calling it.
    template <class F>
    auto read_number(std::string_view expecting, F&& visit) -> decltype(visit(Number{})) {
        Number number;
        if (const auto* u = std::get_if<std::uint64_t>(&content_.value)) {
            number.kind = Number::Kind::Unsigned;
            number.u = *u;
        } else if (const auto* i = std::get_if<std::int64_t>(&content_.value)) {
            number.kind = Number::Kind::Signed;
            number.i = *i;
        } else if (const auto* d = std::get_if<double>(&content_.value)) {
            number.kind = Number::Kind::Float;
            number.f = *d;
        } else {
            return fail(invalid_type(describe(content_), expecting));
        }
        return visit(number);
    }

    template <class F>
    auto read_option(F&& read_some) -> Expected<std::optional<typename decltype(read_some(*this))::value_type>> {
        using T = typename decltype(read_some(*this))::value_type;
        if (std::holds_alternative<Content::Null>(content_.value)) return std::optional<T>();
        // The null test consumes nothing, so the same reader can be passed on for the inner value.
        auto value = read_some(*this);
        if (!value) return fail(std::move(value.error()));
        return std::optional<T>(std::move(*value));
    }

    template <class V>
    Expected<typename V::value_type> read_struct(V& visitor) {
        // A record may also come as an array of its fields by position, so the visitor needs both
        // visit_seq and visit_map.
        if (std::holds_alternative<Content::Array>(content_.value)) return visit_array(visitor);
        if (const auto* entries = std::get_if<Content::Object>(&content_.value)) {
            ContentMapAccess map(*entries);
            return visitor.visit_map(map);
        }
        return fail(invalid_type(describe(content_), visitor.expecting()));
    }

    template <class V>
    Expected<typename V::value_type> read_seq(V& visitor) {
        if (std::holds_alternative<Content::Array>(content_.value)) return visit_array(visitor);
        return fail(invalid_type(describe(content_), visitor.expecting()));
    }

    template <class V>
    Expected<typename V::value_type> read_map(V& visitor) {
        // Unlike read_struct, an array is refused here, because a map has no fixed positions to
        // match it to.
        if (const auto* entries = std::get_if<Content::Object>(&content_.value)) {
            ContentMapAccess map(*entries);
            return visitor.visit_map(map);
        }
        return fail(invalid_type(describe(content_), visitor.expecting()));
    }

    template <class V>
    Expected<typename V::value_type> read_enum(V& visitor) {
        const Content* name = nullptr;
        const Content* payload = nullptr;
        // Holds the member name as a string Content so that read_identifier can serve both forms.
        // It is declared out here because `name` may point to it until the identifier is read.
        // "Stop" gives a null payload; {"Move":{"x":1}} gives the name "Move" and a payload
        // pointing at {"x":1}.
        Content key;
        if (const auto* entries = std::get_if<Content::Object>(&content_.value)) {
            // An empty object fails in the same way as one with several members.
            if (entries->size() != 1) return fail(invalid_value(unexpected::map, "map with a single key"));
            key.value = entries->front().key;
            name = &key;
            payload = &entries->front().value;
        } else if (std::holds_alternative<std::string>(content_.value)) {
            name = &content_;
        } else {
            return fail(invalid_type(describe(content_), "string or map"));
        }
        auto index = ContentReader(*name).read_identifier(visitor.variant_names(), "variant identifier");
        if (!index) return fail(std::move(index.error()));
        ContentVariantAccess access(payload);
        return visitor.visit_variant(*index, access);
    }

    template <class V>
    Expected<typename V::value_type> read_internally_tagged(V& visitor) {
        std::optional<std::size_t> tag;
        Content rest;
        if (const auto* entries = std::get_if<Content::Object>(&content_.value)) {
            Content::Object others;
            // The tag may stand anywhere among the members; the others are kept in order, with
            // their duplicates. With the tag name "type" and the variants "a" and "b",
            // {"x":1,"type":"b","y":2} gives tag 1 and the rest {"x":1,"y":2}. A second tag fails
            // even if it repeats the same value, and a missing one is known only after the loop.
            for (const ContentEntry& entry : *entries) {
                if (entry.key == visitor.tag_name()) {
                    if (tag) return fail(duplicate_field(visitor.tag_name()));
                    auto index = ContentReader(entry.value).read_identifier(visitor.variant_names(), "variant identifier");
                    if (!index) return fail(std::move(index.error()));
                    tag = *index;
                } else {
                    others.push_back(entry);
                }
            }
            if (!tag) return fail(missing_field(visitor.tag_name()));
            rest.value = std::move(others);
        } else if (const auto* items = std::get_if<Content::Array>(&content_.value)) {
            // In array form the first element is the tag: ["b",5] gives tag 1 and the rest [5].
            // The empty case must leave first, as front() and begin() + 1 need an element.
            if (items->empty()) return fail(missing_field(visitor.tag_name()));
            auto index = ContentReader(items->front()).read_identifier(visitor.variant_names(), "variant identifier");
            if (!index) return fail(std::move(index.error()));
            tag = *index;
            rest.value = Content::Array(items->begin() + 1, items->end());
        } else {
            return fail(invalid_type(describe(content_), visitor.expecting()));
        }
        return visitor.visit_tagged(*tag, std::move(rest));
    }

private:
    template <class V>
    Expected<typename V::value_type> visit_array(V& visitor) {
        // Callers have already checked that this is an array; std::get would throw otherwise.
        const auto& items = std::get<Content::Array>(content_.value);
        ContentSeqAccess seq(items);
        auto value = visitor.visit_seq(seq);
        if (!value) return value;
        // Elements the visitor left unread are an error, but its own failure comes first. A pair
        // read from [1,2,3] fails with "invalid length 3, expected 2 elements in sequence".
        if (seq.remaining() != 0) {
            return fail(invalid_length(seq.consumed() + seq.remaining(), elements_in(seq.consumed(), "sequence")));
        }
        return value;
    }

    const Content& content_;
};

template <class F>
auto ContentSeqAccess::next(F&& read)
    -> Expected<std::optional<typename decltype(read(std::declval<ContentReader&>()))::value_type>> {
    using T = typename decltype(read(std::declval<ContentReader&>()))::value_type;
    if (next_ >= items_.size()) return std::optional<T>();
    // The position moves on before the read, so a failed element is not offered again.
    ContentReader element(items_[next_++]);
    auto value = read(element);
    if (!value) return fail(std::move(value.error()));
    return std::optional<T>(std::move(*value));
}

template <class F>
auto ContentMapAccess::value(F&& read) -> decltype(read(std::declval<ContentReader&>())) {
    // Needs a next_key() that returned a key first: next_ is then one past that entry. With next_
    // still 0 the subtraction would wrap round to a huge index.
    ContentReader value(entries_[next_ - 1].value);
    return read(value);
}

inline Expected<void> ContentVariantAccess::unit() {
    // Both the bare name and a null payload count as a unit variant, so "Stop" and {"Stop":null}
    // read alike.
    if (!payload_) return {};
    return ContentReader(*payload_).read_unit("unit");
}

template <class F>
auto ContentVariantAccess::newtype(F&& read) -> decltype(read(std::declval<ContentReader&>())) {
    if (!payload_) return fail(invalid_type(unexpected::unit_variant, "newtype variant"));
    ContentReader payload(*payload_);
    return read(payload);
}

template <class V>
Expected<typename V::value_type> ContentVariantAccess::struct_variant(V& visitor) {
    if (!payload_) return fail(invalid_type(unexpected::unit_variant, "struct variant"));
    // Checked here rather than left to read_struct, so that the message says "struct variant" and
    // not the visitor's own wording.
    if (std::holds_alternative<Content::Array>(payload_->value) ||
        std::holds_alternative<Content::Object>(payload_->value)) {
        return ContentReader(*payload_).read_struct(visitor);
    }
    return fail(invalid_type(describe(*payload_), "struct variant"));
}

}  // namespace brimlet::json
