#pragma once

#include <cstddef>
#include <string>

#include "json/value.hpp"

namespace brimlet::json {

// The beginning of value_to_pretty's text, written only until it holds at least `bytes` bytes (the whole text
// when that is shorter): a viewer that shows the start of a large value pays for that start alone.
std::string value_to_pretty_prefix(const Value& value, std::size_t bytes);

}  // namespace brimlet::json
