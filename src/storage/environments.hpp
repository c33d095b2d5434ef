#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"
#include "storage/database.hpp"
#include "storage/records.hpp"

namespace brimlet {

// Every environment in ascending id order, so a new one comes last.
Result<std::vector<EnvironmentRecord>> list_environments(Database& db);
// A new environment without variables, secret keys or default endpoint; returns its row id.
Result<std::int64_t> insert_environment(Database& db, const std::string& name);
Result<void> update_environment(Database& db, std::int32_t id, const std::string& name, const StoredPairs& variables,
                                const std::optional<std::string>& default_endpoint,
                                const std::vector<std::string>& secret_keys);
Result<void> delete_environment(Database& db, std::int32_t id);

}  // namespace brimlet
