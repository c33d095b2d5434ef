#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace brimlet {

// Byte offsets into `text` of every occurrence of `needle`, compared after full Unicode lower-casing of
// both; occurrences may overlap (each search resumes one character after the previous match's start).
std::vector<std::size_t> find_search_matches(std::string_view text, std::string_view needle);

}  // namespace brimlet
