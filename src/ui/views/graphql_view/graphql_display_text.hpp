#pragma once

#include <cstdint>
#include <string>

#include "ui/views/graphql_view/graphql_response.hpp"

namespace brimlet {

// graphql_response_text as the viewer shows it (cut_display_text with the body's `total_bytes`), writing no more
// of a large data member than the cut keeps: a 10 MiB answer costs the UI thread only the part on screen.
std::string graphql_display_text(const GraphQLResponse& response, std::uint64_t total_bytes);

}  // namespace brimlet
