#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/environments.hpp"
#include "storage_fixture.hpp"

namespace brimlet::test {
namespace {

using ::testing::HasSubstr;

using EnvironmentsTest = StorageTest;

TEST_F(EnvironmentsTest, ANewEnvironmentComesLastAndEmpty) {
    ASSERT_TRUE(insert_environment(*db, "staging"));
    auto id = insert_environment(*db, "dev");
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 2);
    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    ASSERT_EQ(environments->size(), 2u);
    const EnvironmentRecord& last = environments->back();
    EXPECT_EQ(last.name, "dev");
    EXPECT_TRUE(last.variables.empty());
    EXPECT_TRUE(last.secret_keys.empty());
    EXPECT_EQ(last.default_endpoint, std::nullopt);
}

TEST_F(EnvironmentsTest, ANameInUseIsRefusedOnInsertAndUpdate) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    ASSERT_TRUE(insert_environment(*db, "prod"));
    auto duplicate = insert_environment(*db, "dev");
    ASSERT_FALSE(duplicate);
    EXPECT_THAT(app_error_display(duplicate.error()), HasSubstr("UNIQUE constraint failed: environments.name"));

    auto clash = update_environment(*db, 2, "dev", {{"a", "b"}}, std::nullopt, {});
    ASSERT_FALSE(clash);
    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    EXPECT_EQ(environments->back().name, "prod");
    EXPECT_TRUE(environments->back().variables.empty());
}

TEST_F(EnvironmentsTest, UpdateWritesCompactJsonAndReadsBack) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    const StoredPairs variables = {{"host", "api.test"}, {"token", "a \"quoted\" \u00fc"}};
    ASSERT_TRUE(update_environment(*db, 1, "development", variables, "https://api.test/v1", {"token"}));
    EXPECT_EQ(text_of("SELECT variables FROM environments"),
              "[[\"host\",\"api.test\"],[\"token\",\"a \\\"quoted\\\" \u00fc\"]]");
    EXPECT_EQ(text_of("SELECT secret_keys FROM environments"), "[\"token\"]");

    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    EXPECT_EQ(environments->front(), (EnvironmentRecord{1, "development", variables, "https://api.test/v1", {"token"}}));

    ASSERT_TRUE(update_environment(*db, 1, "development", {}, std::nullopt, {}));
    EXPECT_EQ(text_of("SELECT variables || secret_keys FROM environments"), "[][]");
    EXPECT_EQ(list_environments(*db)->front().default_endpoint, std::nullopt);
}

TEST_F(EnvironmentsTest, UnreadableJsonColumnsReadAsEmptyLists) {
    exec("INSERT INTO environments (name, variables, secret_keys) VALUES "
         "('a', ' [[\"k\",\"v\"]] ', '{\"not\":\"a list\"}'), "
         "('b', '[[\"k\",\"v\"]] trailing', '[\"k\", 1]'), "
         "('c', '[[\"k\",\"v\"]]', 'not json')");
    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    ASSERT_EQ(environments->size(), 3u);
    EXPECT_EQ((*environments)[0].variables, (StoredPairs{{"k", "v"}}));
    EXPECT_TRUE((*environments)[0].secret_keys.empty());
    EXPECT_TRUE((*environments)[1].variables.empty());
    EXPECT_TRUE((*environments)[1].secret_keys.empty());
    EXPECT_EQ((*environments)[2].variables, (StoredPairs{{"k", "v"}}));
}

TEST_F(EnvironmentsTest, InvalidUtf8CannotBeWrittenAsJson) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    auto written = update_environment(*db, 1, "dev", {{"k", "\xff"}}, std::nullopt, {});
    ASSERT_FALSE(written);
    EXPECT_TRUE(std::holds_alternative<app_error::SerializationError>(written.error().kind));
    EXPECT_EQ(text_of("SELECT variables FROM environments"), "[]");
}

TEST_F(EnvironmentsTest, DeleteRemovesTheRow) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    ASSERT_TRUE(delete_environment(*db, 1));
    ASSERT_TRUE(delete_environment(*db, 1));
    EXPECT_TRUE(list_environments(*db)->empty());
}

}  // namespace
}  // namespace brimlet::test
