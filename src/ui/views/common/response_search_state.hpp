#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/views/common/search_message.hpp"

namespace brimlet {

// The search bar over a shown response text.
struct ResponseSearch {
    bool search_open = false;
    std::string search_text;
    std::vector<std::size_t> search_matches;  // where each match begins in the response text
    std::uint64_t current_match = 0;
    bool operator==(const ResponseSearch&) const = default;
};

// `shown` is the response text the search runs over.
void response_search_update(ResponseSearch& search, SearchMessage message, std::string_view shown);

// Recomputes the matches from the search text over `shown`; the current match becomes 0.
void search_again(ResponseSearch& search, std::string_view shown);

}  // namespace brimlet
