#include "ui/views/graphql_view/graphql_display_text.hpp"

#include <utility>

#include "json/value_prefix.hpp"
#include "ui/views/common/response_display.hpp"

namespace brimlet {

std::string graphql_display_text(const GraphQLResponse& response, std::uint64_t total_bytes) {
    // A character takes at most four bytes, so a data text this long reaches past the cut.
    constexpr std::size_t past_the_cut = display_text_limit * 4;
    if (response.data) {
        std::string start = json::value_to_pretty_prefix(*response.data, past_the_cut);
        if (start.size() >= past_the_cut) return cut_display_text(std::move(start), total_bytes);
    }
    return cut_display_text(graphql_response_text(response), total_bytes);
}

}  // namespace brimlet
