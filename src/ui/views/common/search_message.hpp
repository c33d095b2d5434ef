#pragma once

#include <string>
#include <variant>

namespace brimlet {

// The response search bar's messages.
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

// The one short name of this group, wherever its messages are written out.
namespace search_msg = search_message;

using SearchMessage = std::variant<search_message::ToggleSearch, search_message::SearchChanged,
                                   search_message::NextMatch, search_message::PreviousMatch>;

}  // namespace brimlet
