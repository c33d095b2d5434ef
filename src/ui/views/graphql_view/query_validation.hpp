#pragma once

#include <string_view>

#include "util/result.hpp"

namespace brimlet {

// The quick check of a query text before it is sent: not empty, a known start, as many "{" as "}". Fails with a
// ValidationError: "Query cannot be empty", "Query must start with a valid operation: query, mutation,
// subscription, fragment, or shorthand { }" or "Unbalanced braces: {} opening, {} closing".
Result<void> validate_graphql_query(std::string_view query);

}  // namespace brimlet
