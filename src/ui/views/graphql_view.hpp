#pragma once

#include <variant>

namespace brimlet {

// The GraphQL tab's messages; the shell builds only Send (the send shortcut).
namespace graphql_message {
struct Send {
    bool operator==(const Send&) const = default;
};
}  // namespace graphql_message

using GraphQLMessage = std::variant<graphql_message::Send>;

}  // namespace brimlet
