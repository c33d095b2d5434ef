// Saved requests keep their credentials in the credential store under the request's id, not in the database: what
// the SQLite file and its write-ahead log hold is read byte for byte; opening the request brings them back, and a
// database written by an earlier version has them moved on open.

#include <fstream>
#include <iterator>

#include "collection_fixture.hpp"
#include "data/json_forms.hpp"
#include "ui/move_saved_credentials.hpp"
#include "ui/views/common/auth_form_model.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"

namespace brimlet {
namespace {

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SavedCredentials : test::CollectionFixture {
    std::string stored_bytes() {
        const std::filesystem::path file = temp.path / database_file_name;
        return file_bytes(file) + file_bytes(std::filesystem::path(file.string() + "-wal"));
    }
    std::optional<std::string> secret(const std::string& account) {
        auto entries = secrets.entries();
        auto found = entries.find(account);
        return found == entries.end() ? std::nullopt : std::optional(found->second);
    }
    std::string account(std::int32_t collection, std::int32_t request, std::string_view field) {
        return fmt::format("oauth2:col_{}_{}:{}", collection, request, field);
    }
};

struct Kind {
    std::string name;
    Auth auth;
    std::string field;
    std::string secret;
    Auth kept;  // what the row keeps
};

std::vector<Kind> kinds() {
    return {
        {"Bearer token", auth::BearerToken{"bearer-SECRET-1"}, "token", "bearer-SECRET-1", auth::BearerToken{""}},
        {"Basic", auth::Basic{"ann", "basic-SECRET-2"}, "password", "basic-SECRET-2", auth::Basic{"ann", ""}},
        {"Digest", auth::Digest{"dan", "digest-SECRET-3"}, "password", "digest-SECRET-3", auth::Digest{"dan", ""}},
        {"API key", auth::ApiKey{"X-Key", "apikey-SECRET-4", ApiKeyLocation::Query}, "api_key", "apikey-SECRET-4",
         auth::ApiKey{"X-Key", "", ApiKeyLocation::Query}},
    };
}

TEST_F(SavedCredentials, AnHttpRequestsCredentialGoesToTheStoreAndComesBackWhenItOpens) {
    const std::int32_t collection = create("Service");
    open(collection);
    for (const Kind& kind : kinds()) {
        app.state.tabs[app.state.active_tab].document.url = "https://api.test/things";
        app.state.tabs[app.state.active_tab].document.auth = kind.auth;
        send(collection_msg::SaveRequestToCollection{});
        const SavedRequestRecord saved = sidebar().requests.back();
        EXPECT_EQ(secret(account(collection, saved.id, kind.field)), kind.secret) << kind.name;
        EXPECT_EQ(stored_bytes().find(kind.secret), std::string::npos) << kind.name;
        ASSERT_TRUE(saved.fields.auth_data) << kind.name;
        EXPECT_EQ(deserialize_auth(*saved.fields.auth_data), Result<Auth>(kind.kept)) << kind.name;

        app.state.tabs[app.state.active_tab].document.auth = auth::None{};
        send(collection_msg::OpenSavedRequest{saved.id});
        EXPECT_EQ(app.state.tabs[app.state.active_tab].document.auth, kind.auth) << kind.name;
    }
}

// A password in the URL is a credential too: the row and its name keep the URL without it.
TEST_F(SavedCredentials, AUrlPasswordGoesToTheStoreAndComesBackWhenItOpens) {
    const std::int32_t collection = create("Service");
    open(collection);
    app.state.tabs[app.state.active_tab].document.url = "https://ann:url-SECRET-9@api.test/things";
    send(collection_msg::SaveRequestToCollection{});
    const SavedRequestRecord saved = sidebar().requests.back();
    EXPECT_EQ(saved.fields.url, "https://ann:@api.test/things");
    EXPECT_EQ(saved.fields.name.find("url-SECRET-9"), std::string::npos);
    EXPECT_EQ(secret(account(collection, saved.id, "url_password")), "url-SECRET-9");
    EXPECT_EQ(stored_bytes().find("url-SECRET-9"), std::string::npos);

    app.state.tabs[app.state.active_tab].document.url = "https://api.test/other";
    send(collection_msg::OpenSavedRequest{saved.id});
    EXPECT_EQ(app.state.tabs[app.state.active_tab].document.url, "https://ann:url-SECRET-9@api.test/things");
}

TEST_F(SavedCredentials, AGraphQLRequestsCredentialGoesToTheStoreAndComesBackWhenItOpens) {
    const std::int32_t collection = create("Graph");
    open(collection);
    for (const Kind& kind : kinds()) {
        app.state.graphql_view.endpoint = "https://api.test/graphql";
        app.state.graphql_view.auth = kind.auth;
        EXPECT_FALSE(app_update(app.state, app.services,
                                message::GraphQL{graphql_msg::SaveToCollection{std::nullopt, collection}}));
        const SavedRequestRecord saved = sidebar().requests.back();
        EXPECT_EQ(secret(account(collection, saved.id, kind.field)), kind.secret) << kind.name;
        EXPECT_EQ(stored_bytes().find(kind.secret), std::string::npos) << kind.name;

        // The tab now holds an edit, so opening asks first; replacing brings the credential back from the store.
        app.state.graphql_view.auth = auth::None{};
        send(collection_msg::OpenSavedRequest{saved.id});
        EXPECT_FALSE(app_update(app.state, app.services, message::GraphQL{graphql_msg::ConfirmOpen{}}));
        EXPECT_EQ(app.state.graphql_view.auth, kind.auth) << kind.name;
    }
}

// Without a usable keyring the row still keeps no credential; the user is told once, and the tab keeps the value.
TEST_F(SavedCredentials, WithoutAKeyringTheValueStaysInTheTabOnly) {
    create("Service");
    secrets.set_unreachable(true);
    app.state.tabs[app.state.active_tab].document.url = "https://api.test/things";
    app.state.tabs[app.state.active_tab].document.auth = auth::BearerToken{"bearer-SECRET-5"};
    send(collection_msg::SaveRequestToCollection{});
    EXPECT_EQ(stored_bytes().find("bearer-SECRET-5"), std::string::npos);
    const std::vector<std::string> toasts = toast_texts();
    EXPECT_NE(std::ranges::find(toasts, std::string(no_keyring_note)), toasts.end());
    EXPECT_EQ(app.state.tabs[app.state.active_tab].document.auth, Auth(auth::BearerToken{"bearer-SECRET-5"}));
}

// Rows an earlier version wrote, in the JSON form and in the older plain-text form, are moved once; a row whose
// credential the store refused keeps it, and the move runs again at the next start.
TEST_F(SavedCredentials, AnOlderDatabasesCredentialsAreMovedOnOpen) {
    const std::int32_t collection = create("Old");
    auto insert = [&](AuthKind kind, std::string auth_data) {
        NewSavedRequest request = new_saved_request(collection, std::nullopt, "r", "GET", "https://api.test/", {},
                                                    std::nullopt, {});
        request.auth_type = kind;
        request.auth_data = std::move(auth_data);
        auto stored = insert_request(app.services.db, request);
        EXPECT_TRUE(stored);
        return stored ? stored->id : 0;
    };
    const std::int32_t bearer = insert(AuthKind::Bearer, R"({"BearerToken":"old-SECRET-6"})");
    const std::int32_t basic = insert(AuthKind::Basic, "ann:old-SECRET-7");
    const std::int32_t key = insert(AuthKind::ApiKey, "X-Key:old-SECRET-8:query");
    ASSERT_TRUE(set_setting(app.services.db, "keyring_migrated", "true"));
    // An earlier version never wrote the setting of this move; the fixture's start on the new file did.
    ASSERT_TRUE(set_setting(app.services.db, saved_credentials_moved_setting, ""));
    secrets.fail_account(account(collection, key, "api_key"));

    BootedApp first = test::boot_on_file(temp.path, secrets.store);
    EXPECT_EQ(secret(account(collection, bearer, "token")), "old-SECRET-6");
    EXPECT_EQ(secret(account(collection, basic, "password")), "old-SECRET-7");
    // No copy is left in the file or its write-ahead log.
    const std::string bytes = stored_bytes();
    EXPECT_EQ(bytes.find("old-SECRET-6"), std::string::npos);
    EXPECT_EQ(bytes.find("old-SECRET-7"), std::string::npos);
    EXPECT_NE(get_setting(first.services.db, saved_credentials_moved_setting), std::optional<std::string>("true"));

    secrets.state->failing_accounts.clear();
    BootedApp second = test::boot_on_file(temp.path, secrets.store);
    EXPECT_EQ(secret(account(collection, key, "api_key")), "old-SECRET-8");
    EXPECT_EQ(get_setting(second.services.db, saved_credentials_moved_setting), std::optional<std::string>("true"));
    auto rows = list_collection_requests(second.services.db, collection);
    ASSERT_TRUE(rows);
    for (const SavedRequestRecord& row : *rows) {
        EXPECT_EQ(row.fields.auth_data->find("old-SECRET"), std::string::npos) << *row.fields.auth_data;
    }
    EXPECT_EQ(auth_from_saved(AuthKind::ApiKey, *rows->back().fields.auth_data),
              Auth(auth::ApiKey{"X-Key", "", ApiKeyLocation::Query}));
}

}  // namespace
}  // namespace brimlet
