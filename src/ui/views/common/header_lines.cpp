/*
 * Formats headers for display, one line per pair, so repeated names stay separate and an empty
 * list gives none.
 */
#include "ui/views/common/header_lines.hpp"

#include <fmt/format.h>

namespace brimlet {

std::vector<std::string> format_header_lines(const HeaderList& headers) {
    std::vector<std::string> lines;
    lines.reserve(headers.size());
    for (const auto& [name, value] : headers) lines.push_back(fmt::format("{}: {}", name, value));
    return lines;
}

}  // namespace brimlet
