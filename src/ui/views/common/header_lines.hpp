#pragma once

#include <string>
#include <vector>

#include "data/http_request.hpp"

namespace brimlet {

// One "{name}: {value}" text per pair, in order: how response headers are shown and copied.
std::vector<std::string> format_header_lines(const HeaderList& headers);

}  // namespace brimlet
