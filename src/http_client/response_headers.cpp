/*
 * Collects response headers grouped by name and flattens them into pairs when the response is
 * handed on. Names are stored in lower case, which lets the lookups compare them exactly.
 */
#include "http_client/response_headers.hpp"

#include "http_client/header_checks.hpp"
#include "util/ascii.hpp"

namespace brimlet {

void ResponseHeaderMap::append(std::string_view name, std::string value) {
    for (auto& [existing, values] : entries) {
        // "Set-Cookie" followed by "set-cookie" ends as one entry with two values.
        if (ascii_iequals(existing, name)) {
            values.push_back(std::move(value));
            return;
        }
    }
    std::vector<std::string> values;
    values.push_back(std::move(value));
    entries.emplace_back(ascii_to_lower(name), std::move(values));
}

const std::string* ResponseHeaderMap::first(std::string_view lower_name) const {
    for (const auto& [name, values] : entries) {
        if (name == lower_name && !values.empty()) return &values.front();
    }
    return nullptr;
}

HeaderList take_response_header_pairs(ResponseHeaderMap&& headers) {
    HeaderList pairs;
    std::size_t count = 0;
    // Counts the values, not the names, since each value becomes a pair.
    for (const auto& entry : headers.entries) count += entry.second.size();
    pairs.reserve(count);
    for (auto& [name, values] : headers.entries) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string value = http::is_visible_ascii(values[i]) ? std::move(values[i]) : std::string();
            // Earlier pairs copy the name and only the last takes it over; moving it sooner would
            // leave the remaining pairs nameless.
            pairs.emplace_back(i + 1 == values.size() ? std::move(name) : name, std::move(value));
        }
    }
    headers.entries.clear();
    return pairs;
}

std::optional<std::string> visible_header(const ResponseHeaderMap& headers, std::string_view lower_name) {
    const std::string* value = headers.first(lower_name);
    // Only the first value counts: when it is unreadable, a readable second one is not used
    // instead.
    if (value == nullptr || !http::is_visible_ascii(*value)) return std::nullopt;
    return *value;
}

}  // namespace brimlet
