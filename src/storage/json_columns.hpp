#pragma once

// The JSON text columns: lists of (name, value) pairs and lists of names.

#include <string>
#include <string_view>
#include <vector>

#include "data/result.hpp"
#include "storage/records.hpp"

namespace brimlet {

// Compact: [["name","value"],...]; fails with SerializationError on text that is not UTF-8.
Result<std::string> pairs_to_json(const StoredPairs& pairs);
Result<std::string> strings_to_json(const std::vector<std::string>& texts);

// Anything but exactly that shape reads as an empty list.
StoredPairs pairs_from_json(std::string_view json);
std::vector<std::string> strings_from_json(std::string_view json);

}  // namespace brimlet
