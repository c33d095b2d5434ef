/*
 * Hands out tab ids: when next_tab_id is 2, it returns 2 and leaves 3.
 */
#include "ui/app_state.hpp"

namespace brimlet {

std::uint64_t take_tab_id(AppState& state) { return state.next_tab_id++; }

}  // namespace brimlet
