#pragma once

namespace brimlet {

// A GraphQL name: a letter or underscore, then letters, digits and underscores.
inline bool is_graphql_name_start(char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_graphql_name_char(char c) { return is_graphql_name_start(c) || (c >= '0' && c <= '9'); }

}  // namespace brimlet
