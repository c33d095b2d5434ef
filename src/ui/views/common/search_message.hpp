#pragma once

#include <string>
#include <variant>

namespace brimlet {

// The response search bar's messages.
namespace search_msg {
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
}  // namespace search_msg

using SearchMessage = std::variant<search_msg::ToggleSearch, search_msg::SearchChanged,
                                   search_msg::NextMatch, search_msg::PreviousMatch>;

}  // namespace brimlet
