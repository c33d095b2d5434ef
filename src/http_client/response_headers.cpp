#include "http_client/response_headers.hpp"

#include "http_client/header_checks.hpp"
#include "util/ascii.hpp"

namespace brimlet {

void ResponseHeaderMap::append(std::string_view name, std::string value) {
    std::string lower = ascii_to_lower(name);
    for (auto& [existing, values] : entries) {
        if (existing == lower) {
            values.push_back(std::move(value));
            return;
        }
    }
    entries.emplace_back(std::move(lower), std::vector<std::string>{std::move(value)});
}

const std::string* ResponseHeaderMap::first(std::string_view lower_name) const {
    for (const auto& [name, values] : entries) {
        if (name == lower_name && !values.empty()) return &values.front();
    }
    return nullptr;
}

HeaderList response_header_pairs(const ResponseHeaderMap& headers) {
    HeaderList pairs;
    for (const auto& [name, values] : headers.entries) {
        for (const auto& value : values) {
            pairs.emplace_back(name, http::is_visible_ascii(value) ? value : std::string());
        }
    }
    return pairs;
}

std::optional<std::string> visible_header(const ResponseHeaderMap& headers, std::string_view lower_name) {
    const std::string* value = headers.first(lower_name);
    if (value == nullptr || !http::is_visible_ascii(*value)) return std::nullopt;
    return *value;
}

}  // namespace brimlet
