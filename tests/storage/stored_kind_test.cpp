/*
 * Tests how a stored row is classified as GraphQL, WebSocket or HTTP after a trip through the
 * database. History rows are judged by their method and saved requests by their body type, and the
 * two differ in letter case: the method must match exactly, the body type need not.
 */
#include <gtest/gtest.h>

#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "storage/stored_kind.hpp"
#include "storage_fixture.hpp"

namespace brimlet::test {
namespace {

using StoredKindTest = StorageTest;

// A history row read back from the file tells its kind by its method, matched exactly.
TEST_F(StoredKindTest, AHistoryRowTellsItsKindByItsMethod) {
    // Near misses such as "ws", "WSS" and the empty method fall back to Http, so an unknown method
    // is not an error.
    const struct {
        const char* method;
        RequestKind kind;
    } cases[] = {
        {"GRAPHQL", RequestKind::GraphQL}, {"WS", RequestKind::WebSocket}, {"GET", RequestKind::Http},
        {"POST", RequestKind::Http},       {"graphql", RequestKind::Http}, {"ws", RequestKind::Http},
        {"WSS", RequestKind::Http},        {"", RequestKind::Http},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(insert_history(*db, c.method, "https://h/", std::nullopt, std::nullopt, std::nullopt, std::nullopt))
            << c.method;
        // The last row id belongs to the connection and changes with the next insert, so it is
        // read straight after this one.
        auto row = get_history_entry(*db, static_cast<std::int32_t>(db->connection.getLastInsertRowid()));
        ASSERT_TRUE(row) << c.method;
        // The row and the bare method string must give the same answer, which keeps the two
        // functions in step.
        EXPECT_EQ(stored_kind(*row), c.kind) << c.method;
        EXPECT_EQ(method_kind(c.method), c.kind) << c.method;
    }
}

// A saved request tells its kind by its body type, as stored and read back in any letter case.
TEST_F(StoredKindTest, ASavedRequestTellsItsKindByItsBodyType) {
    auto collections = create_collection(*db, "C");
    ASSERT_TRUE(collections);
    // The requests below refer to this collection, so it has to exist before they are inserted.
    const std::int32_t collection = collections->front().id;
    const struct {
        const char* body_type;
        RequestKind kind;
    } cases[] = {
        {"graphql", RequestKind::GraphQL}, {"GraphQL", RequestKind::GraphQL}, {"json", RequestKind::Http},
        {"text", RequestKind::Http},       {"multipart", RequestKind::Http},  {"unknown", RequestKind::Http},
    };
    for (const auto& c : cases) {
        // The body type is left unset here and the case's spelling is written by the UPDATE below,
        // so "GraphQL" and "unknown" stand in the table exactly as given. Joining the value into
        // the SQL works because these fixed words contain no quotes.
        auto stored = insert_request(*db, NewSavedRequest{.collection_id = collection, .name = c.body_type,
                                                          .method = "POST", .url = "https://h/"});
        ASSERT_TRUE(stored) << c.body_type;
        exec("UPDATE collection_requests SET body_type = '" + std::string(c.body_type) +
             "' WHERE id = " + std::to_string(stored->id));
    }
    auto listed = list_collection_requests(*db, collection);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), std::size(cases));
    // Matches by position, so it depends on requests being listed in the order they were inserted.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(stored_kind((*listed)[i].fields), cases[i].kind) << cases[i].body_type;
    }
}

}  // namespace
}  // namespace brimlet::test
