#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"
#include "storage/records.hpp"

namespace brimlet {

struct Database;  // storage/database.hpp

inline constexpr std::int64_t history_keep_rows = 500;
inline constexpr std::int64_t history_list_rows = 200;
inline constexpr std::int64_t history_search_rows = 500;

Result<void> insert_history(Database& db, const std::string& method, const std::string& url,
                            std::optional<std::uint16_t> status, std::optional<std::int64_t> duration_ms,
                            const std::optional<std::string>& request_data,
                            const std::optional<std::string>& response_data);
// Deletes the oldest rows beyond the newest 500.
Result<void> trim_history(Database& db);

// One exchange as its recorder has it to store.
struct NewHistoryRow {
    std::string method;
    std::string url;
    std::optional<std::uint16_t> status;
    std::optional<std::int64_t> duration_ms;
    std::optional<std::string> request_data;
    std::optional<std::string> response_data;
    bool operator==(const NewHistoryRow&) const = default;
};

// A recording: insert_history, then trim_history, whose failure leaves the new row in place and is not reported.
Result<void> record_history_row(Database& db, const NewHistoryRow& row);
Result<HistoryRecord> get_history_entry(const Database& db, std::int32_t id);
Result<void> delete_history_entry(Database& db, std::int32_t id);
Result<void> clear_history(Database& db);
// Rows whose request data mentions OAuth2 in any ASCII case; failures give fewer ids.
std::vector<std::int32_t> list_oauth2_history_ids(Database& db);

// Whole seconds since the Unix epoch in decimal; "0" before it.
std::string history_timestamp_now();

}  // namespace brimlet
