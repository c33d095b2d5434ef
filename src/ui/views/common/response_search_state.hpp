#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brimlet {

// The search bar over a shown response text.
struct ResponseSearch {
    bool search_open = false;
    std::string search_text;
    std::vector<std::size_t> search_matches;  // where each match begins in the response text
    std::uint64_t current_match = 0;
    bool operator==(const ResponseSearch&) const = default;
};

namespace search_message {
// Closing the bar forgets the search.
struct ToggleSearch {
    bool operator==(const ToggleSearch&) const = default;
};
struct SearchChanged {
    std::string text;
    bool operator==(const SearchChanged&) const = default;
};
// Next and previous go round.
struct NextMatch {
    bool operator==(const NextMatch&) const = default;
};
struct PreviousMatch {
    bool operator==(const PreviousMatch&) const = default;
};
}  // namespace search_message

using SearchMessage = std::variant<search_message::ToggleSearch, search_message::SearchChanged,
                                   search_message::NextMatch, search_message::PreviousMatch>;

// `shown` is the response text the search runs over.
void response_search_update(ResponseSearch& search, SearchMessage message, std::string_view shown);

// Recomputes the matches from the search text over `shown`; the current match becomes 0.
void search_again(ResponseSearch& search, std::string_view shown);

}  // namespace brimlet
