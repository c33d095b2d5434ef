#pragma once

#include <cstdint>

namespace brimlet {

// The enums the GraphQL tab's state and its messages both name.
enum class GraphQLRequestTab : std::uint8_t { Query, Variables, Headers, Authorization, Schema };
enum class GraphQLResponseTab : std::uint8_t { Body, Headers };

}  // namespace brimlet
