/*
 * Finds an action tag's position by exact, case-sensitive comparison, giving nullopt for an
 * unknown tag.
 */
#include "protocols/scripts/script_action.hpp"

namespace brimlet {

std::optional<std::size_t> script_action_tag_id(std::string_view tag) {
    for (std::size_t i = 0; i < script_action_tags.size(); ++i) {
        if (script_action_tags[i] == tag) return i;
    }
    return std::nullopt;
}

}  // namespace brimlet
