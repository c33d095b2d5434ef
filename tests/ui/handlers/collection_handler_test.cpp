/*
 * Drives the collections sidebar through its messages and checks that the lists, the selection,
 * the opened tabs, the toasts and the database rows agree afterwards. Saving takes the active tab
 * and stores it where the sidebar's selection points, so the order of selecting and saving decides
 * where a request lands. Rows inserted directly into the database stay out of the sidebar until a
 * collection is loaded again, which some tests use to tell a reload from a stale list. The failure
 * test makes SQLite refuse changes through triggers and compares the logged texts in the order of
 * the messages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collection_fixture.hpp"
#include "support/captured_log.hpp"

namespace brimlet::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using CollectionHandler = CollectionFixture;

// The capture listens to this logger name, so it must match the one the handler logs under.
constexpr const char* log_target = "brimlet_client::ui::handlers::collection";

// Saves the active tab's request with the given URL into whatever is selected.
void save_url(CollectionFixture& f, const std::string& url) {
    // The changed URL stays in the tab after the save. The stored request takes its name from the
    // method and the URL, which is how later checks find it.
    f.app.state.tabs[f.app.state.active_tab].document.url = url;
    f.send(collection_msg::SaveRequestToCollection{});
}

TEST_F(CollectionHandler, CreatingTakesTheNameAsTypedAndListsTheCollectionLast) {
    // The name input is still empty here, and creating with an empty name stores nothing.
    send(collection_msg::CreateCollection{});
    EXPECT_TRUE(sidebar().collections.empty());
    create("Zeta");
    // Two spaces are not an empty name: the text is not trimmed, so this collection is created.
    create("  ");
    EXPECT_THAT(collection_names(), ElementsAre("Zeta", "  "));
    // A successful creation clears the input; a refused one keeps it, as the failure test shows.
    EXPECT_EQ(sidebar().new_collection_name, "");
}

TEST_F(CollectionHandler, OpeningLoadsFoldersAndRequestsAtEveryDepth) {
    const std::int32_t c = create("C");
    open(c);
    const std::int32_t top = create_folder(c, std::nullopt, "Top");
    // Giving `top` as the parent also opens that folder, which the second half of this test relies
    // on.
    const std::int32_t sub = create_folder(c, top, "Sub");
    EXPECT_THAT(folder_names(), ElementsAre("Top", "Sub"));
    EXPECT_EQ(sidebar().new_folder_target, std::nullopt);
    EXPECT_EQ(sidebar().new_folder_name, "");

    // This row goes past the sidebar, so it shows up only when the collection's contents are read
    // again.
    ASSERT_TRUE(insert_request(app.services.db, NewSavedRequest{.collection_id = c, .folder_id = sub, .name = "deep",
                                                       .method = "GET", .url = "u"}));
    EXPECT_TRUE(request_names().empty());
    send(collection_msg::ToggleCollection{c});  // closing loads nothing
    EXPECT_TRUE(request_names().empty());
    send(collection_msg::ToggleCollection{c});  // opening again loads again
    // The request sits two folders deep, so loading a collection fetches the requests of its
    // sub-folders too.
    EXPECT_THAT(request_names(sub, false), ElementsAre("deep"));

    // Opening a folder reloads its collection; closing it does not. (Creating "Sub" in it opened it.)
    ASSERT_TRUE(sidebar().expanded_folders.contains(top));
    // This click closes the folder. The request inserted next must therefore stay invisible until
    // the folder is opened again.
    send(collection_msg::ToggleFolder{top});
    ASSERT_TRUE(insert_request(app.services.db, NewSavedRequest{.collection_id = c, .name = "root", .method = "GET", .url = "u"}));
    EXPECT_THAT(request_names(), ElementsAre("deep"));
    send(collection_msg::ToggleFolder{top});
    // The request in the root was inserted last but is listed before the one in the sub-folder.
    EXPECT_THAT(request_names(), ElementsAre("root", "deep"));
    // Toggling a folder also selects it, so later saves would go there.
    EXPECT_EQ(sidebar().selection, SidebarSelection(sidebar_selection::Folder{top}));
}

TEST_F(CollectionHandler, RenamingAndDeletingFollowTheCollectionAfterTheListReSorts) {
    const std::int32_t a = create("Alpha");
    const std::int32_t b = create("Beta");
    open(a);
    send(collection_msg::ToggleCollection{b});  // selects Beta and opens it
    send(collection_msg::StartRenameCollection{a});
    send(collection_msg::RenameCollectionChanged{"Zulu"});
    send(collection_msg::ConfirmRenameCollection{});
    // Sorting by name alone would put "Beta" first, so this order shows that the stored sort order
    // comes before the name.
    EXPECT_THAT(collection_names(), ElementsAre("Zulu", "Beta"));  // the orders keep it first
    EXPECT_EQ(sidebar().renaming_collection, std::nullopt);

    // Equal orders would sort by name; here the orders decide, so set them equal to re-sort by name.
    app.services.db.connection.exec("UPDATE collections SET sort_order = 0");
    // No new text is sent: starting a rename fills the input with the current name, so confirming
    // stores "Zulu" again and reloads the list.
    send(collection_msg::StartRenameCollection{a});
    send(collection_msg::ConfirmRenameCollection{});
    EXPECT_THAT(collection_names(), ElementsAre("Beta", "Zulu"));
    // The opened collections are remembered by id, so they stay open when their positions change.
    EXPECT_TRUE(sidebar().expanded_collections.contains(a));
    EXPECT_TRUE(sidebar().expanded_collections.contains(b));

    // The selection still names Beta, now at another position.
    save_url(*this, "https://api.test/beta");
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests WHERE collection_id = " + std::to_string(b)), 1);

    // A rename confirmed with an empty text stores the empty name.
    send(collection_msg::StartRenameCollection{b});
    send(collection_msg::RenameCollectionChanged{""});
    send(collection_msg::ConfirmRenameCollection{});
    // Looked up by id, because the name is now empty and the position may have changed.
    EXPECT_EQ(find_collection(sidebar(), b)->name, "");
}

TEST_F(CollectionHandler, DeletingACollectionTakesItsContentsAlongAndASaveThereFailsVisibly) {
    // This collection stays behind on purpose. A save without a selection goes to the first
    // collection, so a save that merely forgot its deleted target would land here unnoticed.
    const std::int32_t keep = create("Keep");
    const std::int32_t gone = create("Gone");
    open(gone);
    const std::int32_t folder = create_folder(gone, std::nullopt, "F");
    // Selects the folder, so the request is stored inside it and has to disappear with two levels
    // above it.
    send(collection_msg::ToggleFolder{folder});
    save_url(*this, "https://api.test/x");
    EXPECT_EQ(request_names().size(), 1u);

    // Asking only records which collection awaits confirmation; the rows go with the confirming
    // message, which carries the id itself.
    send(collection_msg::AskDeleteCollection{gone});
    send(collection_msg::ConfirmDeleteCollection{gone});
    EXPECT_THAT(collection_names(), ElementsAre("Keep"));
    EXPECT_TRUE(sidebar().folders.empty());
    EXPECT_TRUE(sidebar().requests.empty());
    EXPECT_EQ(sidebar().deleting_collection, std::nullopt);
    // Counts the whole table and not just the sidebar's list, so a request left behind without its
    // collection would show.
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests"), 0);

    app.state.toasts.items.clear();
    save_url(*this, "https://api.test/y");  // the folder selection is stale
    EXPECT_THAT(toast_texts(), ElementsAre("Failed to save: the selected folder no longer exists"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests"), 0);
    send(collection_msg::ToggleCollection{gone});  // unknown now: selects it, opens nothing
    save_url(*this, "https://api.test/y");
    // The toast of the first failed save is still in the list, so only the newest is compared.
    EXPECT_THAT(toast_texts().back(), "Failed to save: the selected collection no longer exists");
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests"), 0);
    (void)keep;
}

TEST_F(CollectionHandler, SavingLandsWhereTheSelectionPointsAndSaysSo) {
    save_url(*this, "https://api.test/none");  // no collection: nothing is stored, and the toast says why
    EXPECT_THAT(toast_texts(),
                ElementsAre("Failed to save: a collection is needed; create one in the Collections panel"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests"), 0);
    app.state.toasts.items.clear();

    // Creating a collection does not select it, so the save below has no selection and falls back
    // to the first collection, not the newest.
    const std::int32_t first = create("First");
    const std::int32_t second = create("Second");
    save_url(*this, "https://api.test/" + std::string(24, 'a'));  // 41 bytes: the first collection's root
    EXPECT_THAT(toast_texts(), ElementsAre("Saved to collection First"));
    EXPECT_THAT(request_names(), ElementsAre("GET https://api.test/" + std::string(23, 'a')));
    // A missing folder means the root of the collection, which in SQL needs IS NULL; a comparison
    // with = would match no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests WHERE folder_id IS NULL AND collection_id = " +
                    std::to_string(first)),
              1);

    open(second);
    const std::int32_t folder = create_folder(second, std::nullopt, "F");
    // Selects the new folder, which moves the save target away from the first collection.
    send(collection_msg::ToggleFolder{folder});
    save_url(*this, "https://api.test/in-folder");
    EXPECT_THAT(request_names(folder, false), ElementsAre("GET https://api.test/in-folder"));

    // Beside a selected request: in its folder.
    send(collection_msg::OpenSavedRequest{sidebar().requests.back().id});
    save_url(*this, "https://api.test/beside");
    // The new request comes after the one it was saved beside, and both stay in the list: a save
    // adds a row and does not overwrite the selected request.
    EXPECT_THAT(request_names(folder, false), ElementsAre("GET https://api.test/in-folder", "GET https://api.test/beside"));

}

TEST_F(CollectionHandler, OpeningMakesTheLastTabActive) {
    const std::int32_t c = create("C");
    open(c);
    ASSERT_TRUE(insert_request(app.services.db, NewSavedRequest{.collection_id = c, .name = "r", .method = "PATCH",
                                                       .url = "https://api.test/r",
                                                       .headers = {{"A", "1"}, {"B", "2"}, {"C", "3"}}}));
    // Closing and opening again loads the row that was inserted directly; without it the sidebar
    // would have no request to open.
    send(collection_msg::ToggleCollection{c});
    send(collection_msg::ToggleCollection{c});
    const std::size_t tabs_before = app.state.tabs.size();
    // An id that is not in the loaded list is ignored and adds no tab.
    send(collection_msg::OpenSavedRequest{999});
    EXPECT_EQ(app.state.tabs.size(), tabs_before);

    send(collection_msg::OpenSavedRequest{sidebar().requests.front().id});
    ASSERT_EQ(app.state.tabs.size(), tabs_before + 1);
    // Tab positions count from 0, so the last of n tabs is n - 1.
    EXPECT_EQ(app.state.active_tab, app.state.tabs.size() - 1);
    const RequestDocument& document = app.state.tabs.back().document;
    EXPECT_EQ(document.method, "PATCH");
    EXPECT_EQ(document.headers.rows.size(), 3u);
    // The counter has to move past the ids given to the three loaded rows; otherwise a header
    // added later could share an id with one of them.
    EXPECT_EQ(document.headers.next_id, 3u);
    EXPECT_TRUE(document.params.rows.empty());
    // Tabs are told apart by id, so an opened request must not reuse the id of the first tab.
    EXPECT_NE(app.state.tabs.back().id, app.state.tabs.front().id);
}

// A saved GraphQL request opens in the GraphQL view with its endpoint, query, variables, headers and auth, and
// the mode switches there; an HTTP one opened from the GraphQL mode brings the HTTP tabs back.
TEST_F(CollectionHandler, ASavedGraphQLRequestOpensInTheGraphQLView) {
    const std::int32_t c = create("C");
    open(c);
    ASSERT_TRUE(insert_request(
        app.services.db, NewSavedRequest{.collection_id = c, .name = "g", .method = "POST", .url = "https://g.test/graphql",
                                .headers = {{"X-Team", "blue"}},
                                .body = R"({"query":"{ me { id } }","variables":{"n":1}})",
                                .body_type = BodyType::GraphQL, .auth_type = AuthKind::Bearer,
                                .auth_data = R"({"BearerToken":"tok"})"}));
    ASSERT_TRUE(insert_request(app.services.db, NewSavedRequest{.collection_id = c, .name = "h", .method = "GET",
                                                       .url = "https://api.test/h"}));
    // Reloads the collection so that both inserted requests are listed, the GraphQL one first.
    send(collection_msg::ToggleCollection{c});
    send(collection_msg::ToggleCollection{c});
    const std::size_t tabs_before = app.state.tabs.size();
    ASSERT_EQ(sidebar().requests.size(), 2u);

    send(collection_msg::OpenSavedRequest{sidebar().requests.front().id});
    // A GraphQL request fills the single GraphQL view, so the number of HTTP tabs stays the same.
    EXPECT_EQ(app.state.tabs.size(), tabs_before);
    EXPECT_EQ(app.state.mode, RequestKind::GraphQL);
    // A reference into the state, so it shows what the view holds at the moment of each check.
    const GraphQLView& view = app.state.graphql_view;
    EXPECT_EQ(view.endpoint, "https://g.test/graphql");
    EXPECT_EQ(view.query_editor.text, "{ me { id } }");
    // The variables are cut out of the stored body and laid out again with two spaces of indent,
    // so {"n":1} becomes three lines.
    EXPECT_EQ(view.variables_editor.text, "{\n  \"n\": 1\n}");
    ASSERT_EQ(view.headers.rows.size(), 1u);
    EXPECT_EQ(view.headers.rows[0].key, "X-Team");
    // The stored auth text is turned back into a typed value, so the comparison covers both the
    // kind and the token.
    EXPECT_EQ(view.auth, Auth(auth::BearerToken{"tok"}));

    send(collection_msg::OpenSavedRequest{sidebar().requests.back().id});
    EXPECT_EQ(app.state.mode, RequestKind::Http);
    // The request opens in a new HTTP tab, and the mode has to switch back for that tab to show.
    ASSERT_EQ(app.state.tabs.size(), tabs_before + 1);
    EXPECT_EQ(app.state.tabs.back().document.url, "https://api.test/h");
}

TEST_F(CollectionHandler, FoldersAndRequestsAreRenamedMovedAndDeleted) {
    const std::int32_t c = create("C");
    open(c);
    const std::int32_t folder = create_folder(c, std::nullopt, "F");
    const std::int32_t sub = create_folder(c, folder, "Sub");
    // Selects the sub-folder, so the three saves that follow all land in it.
    send(collection_msg::ToggleFolder{sub});
    for (const char* path : {"a", "b", "c"}) save_url(*this, std::string("https://api.test/") + path);
    EXPECT_EQ(request_names(sub, false).size(), 3u);
    // Searches only the loaded requests and gives 0 when none matches. Both returns must have the
    // same type for the lambda's return type to be deduced.
    auto id_of = [&](const std::string& name) {
        for (const auto& request : sidebar().requests) {
            if (request.fields.name == name) return request.id;
        }
        return 0;
    };
    const std::int32_t a = id_of("GET https://api.test/a");

    send(collection_msg::MoveRequestUp{a});  // already first: nothing swaps, the collection reloads
    // From the order a, b, c the request swaps with its neighbour below, which gives b, a, c.
    send(collection_msg::MoveRequestDown{a});
    EXPECT_THAT(request_names(sub, false),
                ElementsAre("GET https://api.test/b", "GET https://api.test/a", "GET https://api.test/c"));

    // The start message records which request is renamed; the later two carry no id and depend on
    // it.
    send(collection_msg::StartRenameRequest{a});
    send(collection_msg::RenameRequestChanged{"renamed"});
    send(collection_msg::ConfirmRenameRequest{});
    send(collection_msg::ShowMoveToFolder{a});
    // The picker remembers the request's collection, which tells it whose folders to offer.
    EXPECT_EQ(sidebar().move_collection_id, c);
    // Without a folder the request moves to the root of its collection, and the picker closes.
    send(collection_msg::MoveRequestToFolder{a, std::nullopt});
    EXPECT_EQ(sidebar().moving_request, std::nullopt);
    EXPECT_THAT(request_names(std::nullopt, false), ElementsAre("renamed"));

    send(collection_msg::StartRenameFolder{folder});
    send(collection_msg::RenameFolderChanged{"Folder"});
    send(collection_msg::ConfirmRenameFolder{});
    // The sub-folder keeps its place because it refers to its parent by id, not by name.
    EXPECT_THAT(folder_names(), ElementsAre("Folder", "Sub"));

    send(collection_msg::ConfirmDeleteRequest{12345});  // not loaded: no statement
    send(collection_msg::AskDeleteRequest{a});
    send(collection_msg::ConfirmDeleteRequest{a});
    EXPECT_TRUE(request_names(std::nullopt, false).empty());

    // Deleting the folder takes its sub-folder and their requests along.
    send(collection_msg::ConfirmDeleteFolder{folder});
    EXPECT_TRUE(sidebar().folders.empty());
    EXPECT_TRUE(sidebar().requests.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM collection_requests"), 0);
}

// Every storing statement refused: each message logs its own text and the inputs close as the state step says.
TEST_F(CollectionHandler, EveryFailureIsLoggedWithItsText) {
    // The data is created before the triggers exist, since they would refuse these inserts as
    // well. Two requests are needed so that the moves have a neighbour to swap with.
    const std::int32_t c = create("C");
    open(c);
    const std::int32_t folder = create_folder(c, std::nullopt, "F");
    send(collection_msg::ToggleFolder{folder});
    save_url(*this, "https://api.test/a");
    save_url(*this, "https://api.test/b");
    const std::int32_t request = sidebar().requests.front().id;
    for (const char* table : {"collections", "collection_folders", "collection_requests"}) {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            // Three tables and three events give nine triggers, for example
            // refuse_collections_INSERT. Each aborts the statement that fires it, and SQLite hands
            // back the text 'refused'. A row trigger fires only when a row is affected, so a
            // statement that matches nothing would still succeed.
            app.services.db.connection.exec(fmt::format("CREATE TRIGGER refuse_{0}_{1} BEFORE {1} ON {0} "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                               table, event));
        }
    }
    // Created after the setup, so that the list holds only what the messages below log.
    CapturedLog log(log_target);
    send(collection_msg::NewCollectionNameChanged{"New"});
    send(collection_msg::CreateCollection{});
    // The typed name survives the failure, so the user can try again without entering it anew.
    EXPECT_EQ(sidebar().new_collection_name, "New");
    send(collection_msg::StartRenameCollection{c});
    send(collection_msg::ConfirmRenameCollection{});
    send(collection_msg::ConfirmDeleteCollection{c});
    send(collection_msg::StartNewFolder{c, std::nullopt});
    send(collection_msg::NewFolderNameChanged{"G"});
    send(collection_msg::CreateFolder{});
    EXPECT_EQ(sidebar().new_folder_name, "G");
    send(collection_msg::StartRenameFolder{folder});
    send(collection_msg::ConfirmRenameFolder{});
    send(collection_msg::ConfirmDeleteFolder{folder});
    send(collection_msg::StartRenameRequest{request});
    send(collection_msg::ConfirmRenameRequest{});
    send(collection_msg::ConfirmDeleteRequest{request});
    // The last request goes up and the first goes down. The other way round there would be no
    // neighbour to swap with, so no update would run and no error would be logged.
    send(collection_msg::MoveRequestUp{sidebar().requests.back().id});
    send(collection_msg::MoveRequestDown{request});
    send(collection_msg::ShowMoveToFolder{request});
    send(collection_msg::MoveRequestToFolder{request, std::nullopt});
    // The picker closes even though the move was refused, unlike the two name inputs above, which
    // keep their text.
    EXPECT_EQ(sidebar().moving_request, std::nullopt);

    std::vector<std::string> prefixes;
    for (const std::string& text : log.texts(spdlog::level::err)) {
        EXPECT_THAT(text, HasSubstr("refused"));
        // Keeps the part before the first colon, such as "Error creating folder"; what follows
        // comes from the database.
        prefixes.push_back(text.substr(0, text.find(':')));
    }
    // The order and the number both matter: eleven refused messages give eleven errors, so one
    // logged twice or not at all breaks the match.
    EXPECT_THAT(prefixes, ElementsAre("Error creating collection", "Error renaming collection",
                                      "Error deleting collection", "Error creating folder", "Error renaming folder",
                                      "Error deleting folder", "Error renaming request", "Error deleting request",
                                      "Error moving request up", "Error moving request down",
                                      "Error moving request to folder"));
    // The sidebar still shows the collection and both requests, so no refused change was applied
    // to the lists alone.
    EXPECT_THAT(collection_names(), ElementsAre("C"));
    EXPECT_EQ(request_names().size(), 2u);

    // Drops toasts from the steps above, so the one compared below can only come from this save.
    app.state.toasts.items.clear();
    save_url(*this, "https://api.test/refused");
    EXPECT_THAT(toast_texts(), ElementsAre(HasSubstr("Failed to save: ")));
}

// A new folder's input stands under its parent: "New Folder" on a closed collection, and "New Sub-folder" on a
// closed folder, open them (loading the collection's contents) so that the input shows.
TEST_F(CollectionHandler, StartingANewFolderOpensItsParent) {
    const std::int32_t c = create("C");
    const std::int32_t folder = create_folder(c, std::nullopt, "F");
    // Both closed, nothing loaded.
    if (sidebar().expanded_collections.contains(c)) send(collection_msg::ToggleCollection{c});
    // Each toggle is sent only for something open, because it would otherwise open what this test
    // needs closed.
    if (sidebar().expanded_folders.contains(folder)) send(collection_msg::ToggleFolder{folder});
    // Emptied by hand, so that the "F" found below can come only from a fresh load.
    sidebar().folders.clear();
    ASSERT_FALSE(sidebar().expanded_collections.contains(c));

    send(collection_msg::StartNewFolder{c, std::nullopt});
    EXPECT_TRUE(sidebar().expanded_collections.contains(c));
    EXPECT_EQ(folder_names(), std::vector<std::string>{"F"});
    send(collection_msg::CancelNewFolder{});

    // The collection is open by now, so this step checks the folder alone: it must open, and the
    // target must name it as the parent.
    send(collection_msg::StartNewFolder{c, folder});
    EXPECT_TRUE(sidebar().expanded_folders.contains(folder));
    ASSERT_TRUE(sidebar().new_folder_target.has_value());
    EXPECT_EQ(sidebar().new_folder_target->parent_folder_id, folder);
    // Starting again on an open parent leaves it open.
    send(collection_msg::StartNewFolder{c, std::nullopt});
    // The start message must open and not toggle; a toggle would have closed the collection here
    // and hidden the input.
    EXPECT_TRUE(sidebar().expanded_collections.contains(c));
}

}  // namespace
}  // namespace brimlet::test
