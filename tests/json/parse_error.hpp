#pragma once

#include <string>
#include <string_view>

#include "json/json.hpp"

namespace brimlet::test {

// The error text of reading `text` as a T; "<no error>" when it reads.
template <class T>
std::string error_of(std::string_view text) {
    auto value = json::parse<T>(text);
    if (value) return "<no error>";
    return json::error_text(value.error());
}

}  // namespace brimlet::test
