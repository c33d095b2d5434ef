#include "storage/json_columns.hpp"

#include <nlohmann/json.hpp>

namespace brimlet {

namespace {

Result<std::string> dump_compact(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        return fail(serialization_error(error.what()));
    }
}

nlohmann::json parse_or_discarded(std::string_view json) {
    return nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace

Result<std::string> pairs_to_json(const StoredPairs& pairs) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& [name, value] : pairs) array.push_back(nlohmann::json::array({name, value}));
    return dump_compact(array);
}

Result<std::string> strings_to_json(const std::vector<std::string>& texts) {
    return dump_compact(nlohmann::json(texts));
}

StoredPairs pairs_from_json(std::string_view json) {
    const nlohmann::json parsed = parse_or_discarded(json);
    if (!parsed.is_array()) return {};
    StoredPairs pairs;
    pairs.reserve(parsed.size());
    for (const auto& element : parsed) {
        if (!element.is_array() || element.size() != 2 || !element[0].is_string() || !element[1].is_string()) {
            return {};
        }
        pairs.emplace_back(element[0].get<std::string>(), element[1].get<std::string>());
    }
    return pairs;
}

std::vector<std::string> strings_from_json(std::string_view json) {
    const nlohmann::json parsed = parse_or_discarded(json);
    if (!parsed.is_array()) return {};
    std::vector<std::string> texts;
    texts.reserve(parsed.size());
    for (const auto& element : parsed) {
        if (!element.is_string()) return {};
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

}  // namespace brimlet
