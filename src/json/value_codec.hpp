#pragma once

// How a record reads a member that holds a Value.

#include <type_traits>

#include "json/codec.hpp"
#include "json/content.hpp"
#include "json/text_reader.hpp"
#include "json/value.hpp"

namespace brimlet::json {

// Read only: a record that holds a Value is written by hand with append_value, which keeps every integer.
template <>
struct Codec<Value> {
    template <class S>
    static Expected<Value> read(S& source) {
        if constexpr (std::is_same_v<S, TextReader>) {
            return read_value(source);
        } else {
            auto content = source.read_content();
            if (!content) return fail(std::move(content.error()));
            return value_from_content(*content);
        }
    }
};

}  // namespace brimlet::json
