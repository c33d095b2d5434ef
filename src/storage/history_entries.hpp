#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace brimlet {

struct Database;  // storage/database.hpp

// A history row as lists show it: the stored request and response texts stay in the database (they may be
// megabytes each) and are read by id when a user needs them.
struct HistoryEntry {
    std::int32_t id = 0;
    std::string method;
    std::string url;
    std::optional<std::uint16_t> status;
    std::optional<std::int64_t> duration_ms;
    std::string timestamp;
    // What the stored request holds: a body, an authorization, multipart fields.
    bool has_body = false;
    bool has_auth = false;
    bool has_multipart = false;
    // The lower-cased URL, method, stored request or stored response holds the text the list was read for.
    bool text_match = false;
    bool operator==(const HistoryEntry&) const = default;
};

// The newest 200, newest first; `needle` (lower-cased, may be empty) decides `text_match`.
Result<std::vector<HistoryEntry>> list_history_entries(Database& db, const std::string& needle);

// The rows the search text and method filter select as LIKE patterns between "%" (empty ones select all), at
// most 500, newest first; `needle` as above.
Result<std::vector<HistoryEntry>> search_history_entries(Database& db, const std::string& search_text,
                                                         const std::string& method_filter,
                                                         const std::string& needle);

}  // namespace brimlet
