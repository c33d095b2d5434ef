#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/http_request.hpp"

namespace brimlet {

// A response's header map: each distinct (lower-case) name once, at the place of its first appearance, with
// all of its values in order of arrival. Values are the raw bytes received.
struct ResponseHeaderMap {
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;

    void append(std::string_view name, std::string value);
    // The first value of a name (given in lower case), if any.
    const std::string* first(std::string_view lower_name) const;
};

// One pair per value, in map order; a value that is not tabs and 0x20-0x7E only becomes the empty text. The texts
// are moved out of a map that is no longer needed.
HeaderList take_response_header_pairs(ResponseHeaderMap&& headers);

// The first value of a name when it is readable text (tabs and 0x20-0x7E), else nothing.
std::optional<std::string> visible_header(const ResponseHeaderMap& headers, std::string_view lower_name);

}  // namespace brimlet
