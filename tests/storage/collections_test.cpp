/*
 * Exercises the calls that store collections, folders and saved requests, using the database the
 * fixture opens. Most tests build a small tree with the create and insert calls, change it, and
 * read it back through the list calls or with plain SQL where the stored text itself matters. Rows
 * that the insert calls would not produce, such as text in a number column, are written with raw
 * SQL to pin how reading copes. A recurring subject is the sort order: folders count within their
 * parent, while requests count over their whole collection.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/collections.hpp"
#include "storage_fixture.hpp"
#include "support/captured_log.hpp"
#include "support/folder_requests.hpp"

namespace brimlet::test {
namespace {

using ::testing::HasSubstr;

using CollectionsTest = StorageTest;

std::vector<std::string> names_of(const std::vector<CollectionRecord>& collections) {
    std::vector<std::string> names;
    for (const auto& c : collections) names.push_back(c.name);
    return names;
}

// A failed listing gives an empty vector, so comparing the result with a non-empty expectation
// also catches the failure. Against an empty expectation it would hide one.
std::vector<std::int32_t> ids_of(const Result<std::vector<SavedRequestRecord>>& requests) {
    std::vector<std::int32_t> ids;
    if (requests) {
        for (const auto& r : *requests) ids.push_back(r.id);
    }
    return ids;
}

// Fills in just the fields an insert needs and leaves the others at their defaults; the sort order
// is not among the inputs, since insert_request works it out.
NewSavedRequest new_request(std::int32_t collection, std::optional<std::int32_t> folder, std::string name) {
    return NewSavedRequest{.collection_id = collection, .folder_id = folder, .name = std::move(name),
                           .method = "GET", .url = "http://example.test/"};
}

TEST_F(CollectionsTest, AnEmptyDatabaseHasNoCollectionsAndTheFirstGetsIdOne) {
    auto collections = list_collections(*db);
    ASSERT_TRUE(collections);
    EXPECT_TRUE(collections->empty());
    // create_collection returns the refreshed list, not the new record, which is why tests take
    // the new id from front() or back() of it.
    auto created = create_collection(*db, "First");
    ASSERT_TRUE(created);
    ASSERT_EQ(created->size(), 1u);
    EXPECT_EQ(created->front().id, 1);
}

TEST_F(CollectionsTest, EqualOrdersComeByNameAndNewCollectionsComeAfterInCreationOrder) {
    exec("INSERT INTO collections (name, sort_order) VALUES ('Zeta', 0), ('Alpha', 0)");
    // Both rows so far have order 0, so "Young" gets 1 and "Another" 2. Sorting by order first
    // keeps "Another" last although its name sorts before "Young" and "Zeta".
    ASSERT_TRUE(create_collection(*db, "Young"));
    auto collections = create_collection(*db, "Another");
    ASSERT_TRUE(collections);
    EXPECT_EQ(names_of(*collections), (std::vector<std::string>{"Alpha", "Zeta", "Young", "Another"}));
    EXPECT_EQ(collections->back().sort_order, 2);
    EXPECT_EQ(collections->back().description, std::nullopt);
    // Ids follow insertion: Zeta 1, Alpha 2, Young 3, Another 4.
    EXPECT_EQ(collections->back().id, 4);
}

TEST_F(CollectionsTest, UpdateKeepsTheDescriptionAndDeleteReturnsTheRefreshedList) {
    exec("INSERT INTO collections (name, description, sort_order) VALUES ('Old', 'kept', 1)");
    auto collections = create_collection(*db, "Other");
    ASSERT_TRUE(collections);
    // "Old" has order 1 and "Other" gets 2, so front() is the record with the description. The
    // whole record is passed in along with the new name, and the description has to survive that.
    ASSERT_TRUE(update_collection(*db, collections->front(), "New"));
    auto updated = list_collections(*db);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->front().name, "New");
    EXPECT_EQ(updated->front().description, "kept");

    auto remaining = delete_collection(*db, updated->front().id);
    ASSERT_TRUE(remaining);
    EXPECT_EQ(names_of(*remaining), std::vector<std::string>{"Other"});
}

TEST_F(CollectionsTest, FoldersAreOrderedPerParent) {
    // The result is dereferenced without a check, as in many set-up lines here, so a failure at
    // this point is not reported as an ordinary test failure. Steps under test are wrapped in
    // ASSERT_TRUE.
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    auto first = insert_folder(*db, collection, "b-first", std::nullopt);
    auto second = insert_folder(*db, collection, "a-second", std::nullopt);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->sort_order, 1);
    EXPECT_EQ(second->sort_order, 2);
    auto child = insert_folder(*db, collection, "child", first->id);
    ASSERT_TRUE(child);
    // Numbering starts again under a new parent: the root already has 1 and 2, yet the first child
    // of "b-first" gets 1.
    EXPECT_EQ(child->sort_order, 1);
    EXPECT_EQ(child->parent_folder_id, first->id);

    ASSERT_TRUE(insert_folder(*db, collection, "a-child", first->id));
    auto folders = list_folders(*db, collection);
    ASSERT_TRUE(folders);
    std::vector<std::string> names;
    for (const auto& f : *folders) names.push_back(f.name);
    // The orders behind these names are 1, 1, 2, 2, mixed from two parents. "b-first" and
    // "a-second" are the root's 1 and 2, while "child" and "a-child" are 1 and 2 below "b-first".
    EXPECT_EQ(names, (std::vector<std::string>{"b-first", "child", "a-child", "a-second"}));

    ASSERT_TRUE(rename_folder(*db, child->id, "renamed"));
    EXPECT_EQ(text_of("SELECT name FROM collection_folders WHERE id = " + std::to_string(child->id)), "renamed");
}

TEST_F(CollectionsTest, DeletingAFolderRemovesItsWholeSubtreeAndDeletingACollectionEverything) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    const std::int32_t kept_folder = insert_folder(*db, collection, "kept", std::nullopt)->id;
    const std::int32_t top = insert_folder(*db, collection, "top", std::nullopt)->id;
    const std::int32_t middle = insert_folder(*db, collection, "middle", top)->id;
    const std::int32_t bottom = insert_folder(*db, collection, "bottom", middle)->id;
    // One request per level of the chain top, middle, bottom, so a delete that stopped after the
    // direct children would leave rows to count.
    for (auto folder : {top, middle, bottom}) ASSERT_TRUE(insert_request(*db, new_request(collection, folder, "in")));
    ASSERT_TRUE(insert_request(*db, new_request(collection, kept_folder, "kept")));
    ASSERT_TRUE(insert_request(*db, new_request(collection, std::nullopt, "root")));

    // Of four folders only "kept" is left, and of five requests the three in the chain go, leaving
    // the one in "kept" and the one at the root.
    ASSERT_TRUE(delete_folder(*db, top));
    EXPECT_EQ(count_rows("collection_folders"), 1);
    EXPECT_EQ(count_rows("collection_requests"), 2);

    // The remaining request at the root has no folder, so it can disappear only through its
    // collection.
    ASSERT_TRUE(delete_collection(*db, collection));
    EXPECT_EQ(count_rows("collection_folders"), 0);
    EXPECT_EQ(count_rows("collection_requests"), 0);
}

TEST_F(CollectionsTest, InsertedRequestsReadBackWholeAndOrdersSpanTheCollection) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    const std::int32_t folder = insert_folder(*db, collection, "F", std::nullopt)->id;
    ASSERT_TRUE(insert_request(*db, new_request(collection, std::nullopt, "first")));

    // Sets nearly all fields to something other than its default. The method is not a common one,
    // a parameter name occurs twice, and one header value has quotes, a line break and a non-ASCII
    // letter, so any normalising or merging on the way in would show.
    NewSavedRequest full{
        .collection_id = collection,
        .folder_id = folder,
        .name = "Full",
        .method = "PURGE",
        .url = "https://api.example.test/items?q=1",
        .headers = {{"Accept", "application/json"}, {"X-Quote", "say \"hi\"\n\u00e9"}},
        .body = "{\"a\":1}",
        .body_type = BodyType::Json,
        .auth_type = AuthKind::OAuth2,
        .auth_data = "{\"OAuth2\":{}}",
        .params = {{"q", "1"}, {"q", "2"}},
        .config_json = std::nullopt,
        .scripts = "{\n  \"pre_request\": []\n}",
    };
    auto stored = insert_request(*db, full);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sort_order, 2);  // the highest order over every folder, plus 1

    // Pairs are stored as compact JSON arrays of two strings, not as an object, which is what lets
    // a name repeat and keeps the order. Quotes and the line break are escaped, while the
    // non-ASCII letter stays as UTF-8.
    EXPECT_EQ(text_of("SELECT headers FROM collection_requests WHERE id = " + std::to_string(stored->id)),
              "[[\"Accept\",\"application/json\"],[\"X-Quote\",\"say \\\"hi\\\"\\n\u00e9\"]]");
    // The enumerators are stored as lower-case text codes, so changing a code would affect how
    // existing rows are read.
    EXPECT_EQ(text_of("SELECT body_type || ' ' || auth_type FROM collection_requests WHERE id = " +
                      std::to_string(stored->id)),
              "json oauth2");

    auto listed = folder_requests(*db, collection, folder);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    // The record returned by the insert must equal the one a later read gives, sort order
    // included, so callers can use it without reading again.
    EXPECT_EQ(listed->front(), *stored);
    EXPECT_EQ(listed->front().fields.headers, full.headers);
}

TEST_F(CollectionsTest, EveryRequestIsListedWithItsOwnFolderOrRoot) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    const std::int32_t folder = insert_folder(*db, collection, "F", std::nullopt)->id;
    const std::int32_t sub = insert_folder(*db, collection, "Sub", folder)->id;
    const std::int32_t root_request = insert_request(*db, new_request(collection, std::nullopt, "root"))->id;
    const std::int32_t folder_request = insert_request(*db, new_request(collection, folder, "f"))->id;
    const std::int32_t sub_request = insert_request(*db, new_request(collection, sub, "sub"))->id;

    // One call returns the requests of all levels, and a caller tells them apart by folder_id,
    // where nullopt means the root.
    auto listed = list_collection_requests(*db, collection);
    ASSERT_TRUE(listed);
    std::vector<std::pair<std::int32_t, std::optional<std::int32_t>>> placed;
    for (const auto& request : *listed) placed.emplace_back(request.id, request.fields.folder_id);
    EXPECT_EQ(placed, (std::vector<std::pair<std::int32_t, std::optional<std::int32_t>>>{
                          {root_request, std::nullopt}, {folder_request, folder}, {sub_request, sub}}));
    // Asking for one folder does not descend: the request in "Sub" is left out although "Sub" lies
    // inside this folder.
    EXPECT_EQ(ids_of(folder_requests(*db, collection, folder)), std::vector<std::int32_t>{folder_request});
}

TEST_F(CollectionsTest, MovingUpAndDownSwapsWithNeighboursOfTheSameFolderOnly) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    const std::int32_t folder = insert_folder(*db, collection, "F", std::nullopt)->id;
    auto a = insert_request(*db, new_request(collection, std::nullopt, "a"));  // order 1
    auto in_folder = insert_request(*db, new_request(collection, folder, "f"));  // order 2
    auto b = insert_request(*db, new_request(collection, std::nullopt, "b"));  // order 3
    ASSERT_TRUE(a && in_folder && b);

    // Neighbours are looked up by order value within one folder. From order 1 at the root the next
    // is b with 3, because order 2 belongs to the folder.
    auto around_a = find_adjacent_request(*db, collection, std::nullopt, a->sort_order);
    EXPECT_EQ(around_a.previous, std::nullopt);
    EXPECT_EQ(around_a.next, b->id);  // the folder's request between them is no neighbour
    auto around_folder = find_adjacent_request(*db, collection, folder, in_folder->sort_order);
    EXPECT_EQ(around_folder.previous, std::nullopt);
    EXPECT_EQ(around_folder.next, std::nullopt);

    // The two rows exchange their values, so b now has 1 and a has 3, while the folder's request
    // keeps 2.
    ASSERT_TRUE(swap_request_order(*db, b->id, a->id));
    EXPECT_EQ(ids_of(folder_requests(*db, collection, std::nullopt)), (std::vector<std::int32_t>{b->id, a->id}));

    // Moving keeps the order value, so the request lands where its order puts it.
    ASSERT_TRUE(move_request_to_folder(*db, a->id, folder));
    // a brings its 3 along and so comes after the 2 already there. Had it kept its first value, 1,
    // it would have come first.
    EXPECT_EQ(ids_of(folder_requests(*db, collection, folder)), (std::vector<std::int32_t>{in_folder->id, a->id}));
    ASSERT_TRUE(move_request_to_folder(*db, in_folder->id, std::nullopt));
    // The moved request still has 2, which puts it after b with 1.
    EXPECT_EQ(ids_of(folder_requests(*db, collection, std::nullopt)), (std::vector<std::int32_t>{b->id, in_folder->id}));

    ASSERT_TRUE(rename_request(*db, b->id, "renamed"));
    ASSERT_TRUE(delete_request(*db, a->id));
    EXPECT_EQ(count_rows("collection_requests"), 2);
}

TEST_F(CollectionsTest, LenientColumnsReadWithDefaultsAndCodesIgnoreCase) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    // The headers are an object instead of a list of pairs, and the params hold a group of three,
    // so neither has the expected shape. Both read as empty lists without failing the row. The two
    // codes test upper case and an alias.
    exec("INSERT INTO collection_requests (collection_id, name, method, url, headers, params, body_type, auth_type) "
         "VALUES (" + std::to_string(collection) +
         ", 'r', 'GET', 'u', '{\"Accept\":\"x\"}', '[[\"a\",\"b\",\"c\"]]', 'FORM-DATA', 'Token')");
    auto requests = folder_requests(*db, collection, std::nullopt);
    ASSERT_TRUE(requests);
    ASSERT_EQ(requests->size(), 1u);
    EXPECT_TRUE(requests->front().fields.headers.empty());
    EXPECT_TRUE(requests->front().fields.params.empty());
    EXPECT_EQ(requests->front().fields.body_type, BodyType::Multipart);
    EXPECT_EQ(requests->front().fields.auth_type, AuthKind::Bearer);
}

// The row stays listed with the list it could not read empty; the error is logged and no operation on the row
// writes the column.
TEST_F(CollectionsTest, UnreadableHeadersAndParamsAreLoggedAndKept) {
    // Row 7 gets a fixed id because the expected log texts name it. A second, readable row shows
    // that one bad row does not spoil its neighbours.
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    const std::int32_t folder = insert_folder(*db, collection, "F", std::nullopt)->id;
    const std::string headers = R"({"Accept":"x"})";
    // The first pair is well formed and the second has a single item. The list is still read as
    // empty rather than cut down to the good pair, so a caller never sees part of it as if it were
    // the whole.
    const std::string params = R"([["a","b"],["c"]])";
    SQLite::Statement insert(db->connection,
                             "INSERT INTO collection_requests (id, collection_id, name, method, url, headers, params, "
                             "sort_order) VALUES (7, ?1, 'broken', 'GET', 'u', ?2, ?3, 1)");
    insert.bind(1, collection);
    insert.bind(2, headers);
    insert.bind(3, params);
    insert.exec();
    NewSavedRequest good = new_request(collection, std::nullopt, "good");
    good.headers = {{"Accept", "*/*"}};
    ASSERT_TRUE(insert_request(*db, good));

    // Capturing starts after the inserts, so just what the listing logs is compared.
    CapturedLog log("brimlet_client::storage");
    auto requests = folder_requests(*db, collection, std::nullopt);
    ASSERT_TRUE(requests);
    ASSERT_EQ(requests->size(), 2u);
    EXPECT_EQ(requests->at(0).fields.name, "broken");
    EXPECT_TRUE(requests->at(0).fields.headers.empty());
    EXPECT_TRUE(requests->at(0).fields.params.empty());
    EXPECT_EQ(requests->at(1).fields.headers, good.headers);
    // Exactly two errors are expected, headers before params, and none for the good row. Column 16
    // is the bracket that closes ["c"], the point at which the second group turns out to be one
    // item short.
    EXPECT_EQ(log.texts(spdlog::level::err),
              (std::vector<std::string>{
                  "Stored headers of saved request 7 could not be read: invalid type: map, expected a sequence at "
                  "line 1 column 0",
                  "Stored params of saved request 7 could not be read: invalid length 1, expected a tuple of size 2 "
                  "at line 1 column 16"}));

    // Saving what was opened makes a new row; renaming, moving and reordering touch their own columns only.
    NewSavedRequest saved_again = new_request(collection, std::nullopt, "broken");
    ASSERT_TRUE(insert_request(*db, saved_again));
    ASSERT_TRUE(rename_request(*db, 7, "renamed"));
    ASSERT_TRUE(move_request_to_folder(*db, 7, folder));
    ASSERT_TRUE(swap_request_order(*db, 7, requests->at(1).id));
    // The original text must be unchanged byte for byte. If any of these operations wrote back the
    // whole record, the empty lists read above would replace what the user had stored.
    EXPECT_EQ(text_of("SELECT headers FROM collection_requests WHERE id = 7"), headers);
    EXPECT_EQ(text_of("SELECT params FROM collection_requests WHERE id = 7"), params);
    // The broken row, the good one and the newly saved one: saving did not overwrite row 7.
    EXPECT_EQ(count_rows("collection_requests"), 3);
}

// Unknown codes have different fallbacks: an unrecognised body type such as "yaml" becomes Text,
// whereas an empty one becomes None. An unrecognised authentication kind becomes None.
TEST(StoredCodes, ReadBackWithAliasesAndDefaults) {
    const std::vector<std::pair<std::string, BodyType>> bodies = {
        {"", BodyType::None},           {"NONE", BodyType::None},        {"Text", BodyType::Text},
        {"json", BodyType::Json},       {"XML", BodyType::Xml},          {"html", BodyType::Html},
        {"form", BodyType::FormUrlEncoded}, {"Form-UrlEncoded", BodyType::FormUrlEncoded},
        {"form_urlencoded", BodyType::FormUrlEncoded}, {"multipart", BodyType::Multipart},
        {"form_data", BodyType::Multipart}, {"Octet-Stream", BodyType::Binary}, {"binary", BodyType::Binary},
        {"GraphQL", BodyType::GraphQL}, {"yaml", BodyType::Text},
    };
    for (const auto& [text, type] : bodies) EXPECT_EQ(parse_body_type(text), type) << text;

    const std::vector<std::pair<std::string, AuthKind>> auths = {
        {"basic", AuthKind::Basic},   {"BEARER", AuthKind::Bearer},  {"token", AuthKind::Bearer},
        {"ApiKey", AuthKind::ApiKey}, {"api_key", AuthKind::ApiKey}, {"api-key", AuthKind::ApiKey},
        {"OAuth", AuthKind::OAuth2},  {"oauth2", AuthKind::OAuth2},  {"Digest", AuthKind::Digest},
        {"", AuthKind::None},         {"none", AuthKind::None},      {"kerberos", AuthKind::None},
    };
    for (const auto& [text, kind] : auths) EXPECT_EQ(parse_auth_kind(text), kind) << text;

    // Writing a kind and parsing it again must give the same kind. A code that the parser did not
    // know would quietly turn into None on the next read.
    for (auto kind : {AuthKind::None, AuthKind::Basic, AuthKind::Bearer, AuthKind::ApiKey, AuthKind::OAuth2,
                      AuthKind::Digest}) {
        EXPECT_EQ(parse_auth_kind(auth_kind_text(kind)), kind);
    }
    // Relies on the body types being numbered 0 to 8 without gaps, which fits the nine values in
    // the table above. A new enumerator needs a higher bound here, or its code goes unchecked.
    for (int code = 0; code <= 8; ++code) {
        const auto type = static_cast<BodyType>(code);
        EXPECT_EQ(parse_body_type(body_type_text(type)), type);
    }
}

TEST_F(CollectionsTest, AValueOfTheWrongTypeFailsTheWholeList) {
    // SQLite keeps text that does not look like a number as text even in an INTEGER column, so
    // this insert succeeds and the problem appears on reading.
    exec("INSERT INTO collections (name, sort_order) VALUES ('fine', 1), ('broken', 'high')");
    auto collections = list_collections(*db);
    ASSERT_FALSE(collections);
    // Indexes count from 0, so 3 is the fourth column, sort_order. Unlike unreadable headers, this
    // fails the call, and the fine row is not returned either.
    EXPECT_THAT(app_error_display(collections.error()), HasSubstr("Invalid column type Text at index: 3"));

    exec("DELETE FROM collections");
    // SQLite ids have 64 bits, but the records hold 32: 5000000000 is above 2147483647 and has to
    // be reported, because cutting it down would produce the id of some other row.
    exec("INSERT INTO collections (id, name) VALUES (5000000000, 'huge')");
    collections = list_collections(*db);
    ASSERT_FALSE(collections);
    EXPECT_THAT(app_error_display(collections.error()), HasSubstr("out of range"));
}

TEST_F(CollectionsTest, ForeignKeysRejectUnknownCollectionsAndFolders) {
    // Collection 42 does not exist. The constraint in the database refuses the row, and its
    // message reaches the caller with a prefix.
    auto orphan = insert_request(*db, new_request(42, std::nullopt, "orphan"));
    ASSERT_FALSE(orphan);
    EXPECT_EQ(app_error_display(orphan.error()), "Database error: FOREIGN KEY constraint failed");
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    // The collection is valid here and just the parent folder, 99, is unknown.
    EXPECT_FALSE(insert_folder(*db, collection, "F", 99));
}

TEST_F(CollectionsTest, OAuth2KeysListTheOAuth2RequestsAndSkipUnreadableRows) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    auto oauth = new_request(collection, std::nullopt, "o");
    oauth.auth_type = AuthKind::OAuth2;
    const std::int32_t first = insert_request(*db, oauth)->id;
    ASSERT_TRUE(insert_request(*db, new_request(collection, std::nullopt, "plain")));
    const std::int32_t second = insert_request(*db, oauth)->id;
    // With the check on, the text in collection_id would be refused as a reference to no
    // collection. Switching it off lets the unreadable row in.
    exec("PRAGMA foreign_keys=OFF");
    exec("INSERT INTO collection_requests (collection_id, name, method, url, auth_type) "
         "VALUES ('not a number', 'bad', 'GET', 'u', 'oauth2')");

    // The bad row has the right authentication type, so it is selected and then skipped when its
    // collection cannot be read as a number. The two good keys still come back, in insertion
    // order.
    EXPECT_EQ(list_oauth2_request_keys(*db),
              (std::vector<OAuth2RequestKey>{{first, collection}, {second, collection}}));
    exec("DROP TABLE collection_requests");
    // The function returns a plain list with no error, so a failed query and a database without
    // such requests look the same to its caller.
    EXPECT_TRUE(list_oauth2_request_keys(*db).empty());
}

TEST_F(CollectionsTest, FailedOrderQueriesGiveOrderOneAndMissingRowsOrderZero) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    exec("PRAGMA foreign_keys=OFF");
    exec("INSERT INTO collection_requests (collection_id, name, method, url, sort_order) "
         "VALUES (" + std::to_string(collection) + ", 'odd', 'GET', 'u', 'text order')");
    // The highest order found is a text, which cannot be read as a number. The insert goes on with
    // order 1 instead of failing, so a damaged neighbour does not prevent saving.
    auto stored = insert_request(*db, new_request(collection, std::nullopt, "next"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sort_order, 1);

    // A missing row counts as order 0 for the other side of a swap.
    ASSERT_TRUE(swap_request_order(*db, stored->id, 12345));
    EXPECT_EQ(text_of("SELECT sort_order FROM collection_requests WHERE id = " + std::to_string(stored->id)), "0");
}

}  // namespace
}  // namespace brimlet::test

namespace brimlet::test {
namespace {

TEST_F(CollectionsTest, AWholeCollectionIsListedByFolderThenOrder) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    const std::int32_t other = create_collection(*db, "Other")->back().id;
    const std::int32_t folder = insert_folder(*db, collection, "F", std::nullopt)->id;
    // The orders in "C" become f 1, b 2 and c 3; the request in "Other" counts separately. By
    // order alone f would come first.
    const std::int32_t in_folder = insert_request(*db, new_request(collection, folder, "f"))->id;
    const std::int32_t root_b = insert_request(*db, new_request(collection, std::nullopt, "b"))->id;
    ASSERT_TRUE(insert_request(*db, new_request(other, std::nullopt, "elsewhere")));
    const std::int32_t root_c = insert_request(*db, new_request(collection, std::nullopt, "c"))->id;
    // The folder is compared before the order, and SQLite sorts null before any number, so root
    // requests 2 and 3 precede the folder's request 1.
    EXPECT_EQ(ids_of(list_collection_requests(*db, collection)),
              (std::vector<std::int32_t>{root_b, root_c, in_folder}));
}

// The compact form is read directly; every other spelling goes to the strict reader with the same result.
TEST_F(CollectionsTest, PairColumnsReadTheSameWhateverTheirSpelling) {
    const std::int32_t collection = create_collection(*db, "C")->front().id;
    const std::vector<std::pair<std::string, StoredPairs>> table = {
        {R"([["a","b"],["c","d"]])", {{"a", "b"}, {"c", "d"}}},
        {R"([])", {}},
        {R"( [ ["a" , "b"] ] )", {{"a", "b"}}},
        {R"([["q\"uote","back\\slash"]])", {{"q\"uote", "back\\slash"}}},
        {"[[\"\xc3\xa9\",\"\\u00e9\"]]", {{"\xc3\xa9", "\xc3\xa9"}}},
        {"[[\"bad\xff\",\"x\"]]", {}},
        {R"([["a","b"]] trailing)", {}},
        {R"([["a","b"],])", {}},
    };
    for (const auto& [text, expected] : table) {
        // Clearing the table each round leaves a single row, so front() is the row for this
        // spelling.
        exec("DELETE FROM collection_requests");
        SQLite::Statement insert(db->connection,
                                 "INSERT INTO collection_requests (collection_id, name, method, url, headers) "
                                 "VALUES (?1, 'r', 'GET', 'u', ?2)");
        insert.bind(1, collection);
        insert.bind(2, text);
        insert.exec();
        auto listed = list_collection_requests(*db, collection);
        ASSERT_TRUE(listed);
        ASSERT_EQ(listed->size(), 1u);
        EXPECT_EQ(listed->front().fields.headers, expected) << text;
    }
}

}  // namespace
}  // namespace brimlet::test
