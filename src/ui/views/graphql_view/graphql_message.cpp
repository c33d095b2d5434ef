/*
 * Defines the message's copies, moves, destruction and comparison, which all defer to the variant
 * it derives from.
 */
#include "ui/views/graphql_view/graphql_message.hpp"

namespace brimlet {

GraphQLMessage::GraphQLMessage(const GraphQLMessage&) = default;
GraphQLMessage::GraphQLMessage(GraphQLMessage&&) noexcept = default;
GraphQLMessage& GraphQLMessage::operator=(const GraphQLMessage&) = default;
GraphQLMessage& GraphQLMessage::operator=(GraphQLMessage&&) noexcept = default;
GraphQLMessage::~GraphQLMessage() = default;

bool operator==(const GraphQLMessage& a, const GraphQLMessage& b) {
    // Without the casts == would choose this same operator again and recurse without end.
    return static_cast<const GraphQLMessageVariant&>(a) == static_cast<const GraphQLMessageVariant&>(b);
}

}  // namespace brimlet
