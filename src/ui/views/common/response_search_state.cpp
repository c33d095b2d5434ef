/*
 * Keeps the search bar's state in line with what the user types and the text on screen. A changed
 * search text leads to a full new search through search_again, while next and previous only move
 * the index within the matches already found. Those matches are offsets into the shown text, so
 * search_again is also needed when that text changes.
 */
#include "ui/views/common/response_search_state.hpp"

#include <utility>

#include "ui/views/common/response_search.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

void search_again(ResponseSearch& search, std::string_view shown) {
    search.search_matches.clear();
    search.current_match = 0;
    // With no search text the state stays at no matches and index 0.
    if (search.search_text.empty()) return;
    search.search_matches = find_search_matches(shown, search.search_text);
}

void response_search_update(ResponseSearch& search, SearchMessage message, std::string_view shown) {
    std::visit(overloaded{
                   [&](search_msg::ToggleSearch&) {
                       search.search_open = !search.search_open;
                       if (!search.search_open) {
                           search.search_text.clear();
                           search.search_matches.clear();
                           search.current_match = 0;
                       }
                   },
                   [&](search_msg::SearchChanged& msg) {
                       search.search_text = std::move(msg.text);
                       search_again(search, shown);
                   },
                   [&](search_msg::NextMatch&) {
                       std::uint64_t count = search.search_matches.size();
                       // The count check also prevents a modulo by zero. With three matches, index
                       // 2 goes to 0.
                       if (count > 0) search.current_match = (search.current_match + 1) % count;
                   },
                   [&](search_msg::PreviousMatch&) {
                       std::uint64_t count = search.search_matches.size();
                       if (count > 0) {
                           // The index is unsigned, so 0 is handled apart instead of being
                           // decremented; with three matches it goes to 2.
                           search.current_match = search.current_match == 0 ? count - 1 : search.current_match - 1;
                       }
                   },
               },
               message);
}

}  // namespace brimlet
