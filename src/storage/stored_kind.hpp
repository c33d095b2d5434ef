#pragma once

// The one place that tells which kind of request a stored row holds.

#include <string_view>

#include "data/request_kind.hpp"
#include "storage/records.hpp"

namespace brimlet {

// The method texts of the history rows that hold no HTTP exchange.
inline constexpr std::string_view graphql_history_method = "GRAPHQL";
inline constexpr std::string_view websocket_history_method = "WS";

// The kind a method text names: "GRAPHQL" and "WS" (exactly so) the kinds above, any other text an HTTP method.
RequestKind method_kind(std::string_view method);

// A history row tells its kind by its method.
RequestKind stored_kind(const HistoryRecord& record);

// A saved request of a collection by its body type: graphql for a GraphQL request, any other for HTTP.
RequestKind stored_kind(const NewSavedRequest& saved);

}  // namespace brimlet
