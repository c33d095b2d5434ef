#pragma once

// The reading steps of the description's records over a parsed value (see json/record.hpp for the records): like
// json::ContentReader, and besides: a text member takes a plain YAML scalar's literal text, reference objects can
// be resolved against the whole document, and an array longer than its record is "fewer elements in array".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "json/codec.hpp"
#include "json/content.hpp"
#include "json/error.hpp"
#include "openapi/spec_model.hpp"
#include "openapi/value_view.hpp"

namespace brimlet::openapi {

class SpecReader;

// What reading one description shares: where its references point, and what copies of their targets may still
// cost. The model holds a copy of a target for every reference to it, so each reference followed is charged by its
// target's size (nodes and text bytes) against one budget that grows with the description itself.
struct ReferenceBook {
    ReferenceCache cache;
    std::unordered_map<const json::Content*, std::size_t> target_costs;
    std::size_t remaining = 0;
    bool exhausted = false;
    // When set, each path item goes here as soon as it is read instead of into the model, so that the operations
    // of a large description are never all held at once.
    std::function<void(std::string path, PathItem item)> take_path_item;

    // Two copies of the whole description, and a quarter of a million nodes and bytes besides.
    explicit ReferenceBook(const json::Content& document);
    // False once the budget is spent; it stays spent.
    bool charge(const json::Content& target);
};

inline constexpr std::string_view references_beyond_limit = "references expand the description beyond its limit";

class SpecSeqAccess {
public:
    SpecSeqAccess(ValueView node, ValueView root, ReferenceBook* book)
        : node_(node), root_(root), book_(book), size_(node.array()->size()) {}

    template <class F>
    auto next(F&& read) -> json::Expected<std::optional<typename decltype(read(std::declval<SpecReader&>()))::value_type>>;

    std::size_t consumed() const { return next_; }
    std::size_t remaining() const { return size_ - next_; }

private:
    ValueView node_;
    ValueView root_;
    ReferenceBook* book_;
    std::size_t size_;
    std::size_t next_ = 0;
};

class SpecMapAccess {
public:
    SpecMapAccess(ValueView node, ValueView root, ReferenceBook* book) : node_(node), root_(root), book_(book) {}

    json::Expected<std::optional<std::string>> next_key() {
        const auto& entries = *node_.object();
        if (next_ >= entries.size()) return std::optional<std::string>();
        return std::optional<std::string>(entries[next_++].key);
    }

    template <class F>
    auto value(F&& read) -> decltype(read(std::declval<SpecReader&>()));

    json::Expected<void> skip_value() { return {}; }

private:
    ValueView node_;
    ValueView root_;
    ReferenceBook* book_;
    std::size_t next_ = 0;
};

class SpecReader {
public:
    SpecReader(ValueView node, ValueView root, ReferenceBook* book = nullptr) : node_(node), root_(root), book_(book) {}

    ValueView node() const { return node_; }
    ValueView root() const { return root_; }
    ReferenceBook* book() const { return book_; }
    const json::Content& content() const { return *node_.value; }

    // The node itself, or the target of the reference object it is; none when the reference leads nowhere.
    json::Expected<std::optional<ValueView>> follow_reference() const {
        auto target = resolve_reference(node_, root_, book_ ? &book_->cache : nullptr);
        if (!target || !book_ || target->value == node_.value) return target;
        if (!book_->charge(*target->value)) return json::fail(json::custom(std::string(references_beyond_limit)));
        return target;
    }

    json::Expected<std::string> read_string(std::string_view expecting) {
        if (auto text = node_.text()) return std::move(*text);
        return json::fail(json::invalid_type(json::describe(content()), expecting));
    }

    json::Expected<bool> read_bool(std::string_view expecting) {
        if (const auto* b = std::get_if<bool>(&content().value)) return *b;
        return json::fail(json::invalid_type(json::describe(content()), expecting));
    }

    json::Expected<json::Content> read_content() { return content(); }
    json::Expected<void> skip() { return {}; }

    template <class F>
    auto read_option(F&& read_some) -> json::Expected<std::optional<typename decltype(read_some(*this))::value_type>> {
        using T = typename decltype(read_some(*this))::value_type;
        if (std::holds_alternative<json::Content::Null>(content().value)) return std::optional<T>();
        auto value = read_some(*this);
        if (!value) return json::fail(std::move(value.error()));
        return std::optional<T>(std::move(*value));
    }

    template <class V>
    json::Expected<typename V::value_type> read_struct(V& visitor) {
        if (node_.array()) return visit_array(visitor);
        if (node_.object()) {
            SpecMapAccess map(node_, root_, book_);
            return visitor.visit_map(map);
        }
        return json::fail(json::invalid_type(json::describe(content()), visitor.expecting()));
    }

    template <class V>
    json::Expected<typename V::value_type> read_seq(V& visitor) {
        if (node_.array()) return visit_array(visitor);
        return json::fail(json::invalid_type(json::describe(content()), visitor.expecting()));
    }

    template <class V>
    json::Expected<typename V::value_type> read_map(V& visitor) {
        if (node_.object()) {
            SpecMapAccess map(node_, root_, book_);
            return visitor.visit_map(map);
        }
        return json::fail(json::invalid_type(json::describe(content()), visitor.expecting()));
    }

private:
    template <class V>
    json::Expected<typename V::value_type> visit_array(V& visitor) {
        SpecSeqAccess seq(node_, root_, book_);
        auto value = visitor.visit_seq(seq);
        if (!value) return value;
        if (seq.remaining() != 0) {
            return json::fail(json::invalid_length(seq.consumed() + seq.remaining(), "fewer elements in array"));
        }
        return value;
    }

    ValueView node_;
    ValueView root_;
    ReferenceBook* book_;
};

template <class F>
auto SpecSeqAccess::next(F&& read)
    -> json::Expected<std::optional<typename decltype(read(std::declval<SpecReader&>()))::value_type>> {
    using T = typename decltype(read(std::declval<SpecReader&>()))::value_type;
    if (next_ >= size_) return std::optional<T>();
    SpecReader element(node_.child(next_++), root_, book_);
    auto value = read(element);
    if (!value) return json::fail(std::move(value.error()));
    return std::optional<T>(std::move(*value));
}

template <class F>
auto SpecMapAccess::value(F&& read) -> decltype(read(std::declval<SpecReader&>())) {
    SpecReader value(node_.child(next_ - 1), root_, book_);
    return read(value);
}

}  // namespace brimlet::openapi
