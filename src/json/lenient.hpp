#pragma once

// A member read leniently: whatever value it holds is read whole, and one that does not read as T (a record: one
// that is no object) reads as absent instead of failing the document. Absent is written as null.
//
//     member<Lenient<std::uint64_t>>("timeout_ms", &Stored::timeout_ms)   // field: std::optional<std::uint64_t>

#include <optional>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "json/codec.hpp"
#include "json/content.hpp"
#include "json/content_reader.hpp"
#include "json/record.hpp"

namespace brimlet::json {

template <class T, class C = Codec<T>>
struct Lenient {
    template <class S>
    static Expected<std::optional<T>> read(S& source) {
        auto content = source.read_content();
        if (!content) return fail(std::move(content.error()));
        return from(*content);
    }

    // The value a document already held in memory stands for.
    static std::optional<T> from(const Content& content) {
        if constexpr (DeclaredRecord<T>) {
            if (!std::holds_alternative<Content::Object>(content.value)) return std::nullopt;
        }
        ContentReader reader(content);
        auto value = C::read(reader);
        if (!value) return std::nullopt;
        return std::optional<T>(std::move(*value));
    }

    static nlohmann::ordered_json write(const std::optional<T>& value) {
        if (!value) return nullptr;
        return C::write(*value);
    }
};

}  // namespace brimlet::json
