#include "storage/json_columns.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "util/log.hpp"

namespace brimlet {

namespace {

Result<std::string> dump_compact(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        return fail(serialization_error(error.what()));
    }
}

template <class T>
T logged_or_empty(json::Expected<T> read, const StoredColumn& where) {
    if (read) return std::move(*read);
    logger(storage_log_target)->error("{}", unreadable_column_text(where, read.error()));
    return {};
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

json::Expected<StoredPairs> pairs_from_json(std::string_view json) { return json::parse<StoredPairs>(json); }

json::Expected<std::vector<std::string>> strings_from_json(std::string_view json) {
    return json::parse<std::vector<std::string>>(json);
}

std::string unreadable_column_text(const StoredColumn& where, const json::Error& error) {
    return fmt::format("Stored {} of {} {} could not be read: {}", where.column, where.owner, where.id,
                       json::error_text(error));
}

StoredPairs pairs_or_empty(std::string_view json, const StoredColumn& where) {
    return logged_or_empty(pairs_from_json(json), where);
}

std::vector<std::string> strings_or_empty(std::string_view json, const StoredColumn& where) {
    return logged_or_empty(strings_from_json(json), where);
}

}  // namespace brimlet
