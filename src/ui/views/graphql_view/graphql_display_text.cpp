/*
 * Assembles an answer's text whole or cut for the viewer. Both forms put the error lines first and
 * then either the unread body or the data.
 */
#include "ui/views/graphql_view/graphql_display_text.hpp"

#include <utility>

#include "json/value_prefix.hpp"
#include "ui/views/common/response_display.hpp"

namespace brimlet {

std::string graphql_whole_text(const GraphQLResponse& response, const std::optional<std::string>& unread_body) {
    if (!unread_body) return graphql_response_text(response);
    std::string text = graphql_error_lines(response);
    // Even with errors present the kept body is appended whole, since no data member was read from
    // it.
    append_text_part(text, *unread_body);
    return text;
}

GraphQLDisplayText graphql_display_text(const GraphQLResponse& response, const std::optional<std::string>& unread_body,
                                        std::uint64_t total_bytes) {
    // A character takes at most four bytes, so a part this long reaches past the cut.
    constexpr std::size_t past_the_cut = display_text_limit * 4;
    std::string text = graphql_error_lines(response);
    if (unread_body) {
        // The view spares a copy of the whole body, and substr clamps the length, so a shorter
        // body passes complete.
        append_text_part(text, std::string_view(*unread_body).substr(0, past_the_cut));
    } else if (response.data) {
        append_text_part(text, json::value_to_pretty_prefix(*response.data, past_the_cut));
    }
    if (text.empty()) text = "Empty response";
    const bool cut = text.size() > display_text_limit;
    return {cut_display_text(std::move(text), total_bytes), cut};
}

}  // namespace brimlet
