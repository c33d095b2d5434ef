#pragma once

// A history row whose stored response is hundreds of megabytes, written into the database by SQLite itself: the
// test program never holds the text.

#include <cstdint>
#include <string>

#include <SQLiteCpp/Statement.h>

#include "storage/database.hpp"

namespace brimlet::test {

struct HugeHistoryRow {
    std::string url;
    // The stored response: an HttpResponse document whose body is `body_bytes` "0" characters.
    std::string start;  // its text up to the body's first character
    std::uint64_t stored_bytes = 0;
};

inline HugeHistoryRow insert_huge_history_row(Database& db, const std::string& url, std::int64_t body_bytes) {
    HugeHistoryRow row{url, R"({"url":")" + url + R"(","method":"GET","status":200,"headers":[],"body":")", 0};
    const std::string end = R"(","body_encoding":"Text","duration":{"secs":0,"nanos":0},"size":)" +
                            std::to_string(body_bytes) + R"(,"redirect_chain":[]})";
    SQLite::Statement insert(db.connection,
                             "INSERT INTO request_history (method, url, status, duration_ms, timestamp, response_data) "
                             "VALUES ('GET', ?1, 200, 5, '1700000000', ?2 || hex(zeroblob(?3 / 2)) || ?4)");
    insert.bind(1, url);
    insert.bind(2, row.start);
    insert.bind(3, body_bytes);
    insert.bind(4, end);
    insert.exec();
    row.stored_bytes = row.start.size() + static_cast<std::uint64_t>(body_bytes / 2 * 2) + end.size();
    return row;
}

}  // namespace brimlet::test
