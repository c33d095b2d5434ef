#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brimlet {

// Pretty JSON as the viewer and exports show it: keys sorted (a key given twice keeps its last value), two-space
// indent; nothing when the text is no JSON.
std::optional<std::string> pretty_json(std::string_view text);

// The first `bytes` bytes of pretty_json's text (all of it when shorter). Only that beginning is written: a deep
// nesting, whose indentation grows with the square of its depth, costs what is shown.
std::optional<std::string> pretty_json_prefix(std::string_view text, std::size_t bytes);

}  // namespace brimlet
