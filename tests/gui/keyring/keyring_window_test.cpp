// The window against a real Secret Service, in the phases of tests/services/keyring/run_keyring_tests.sh.
// A saved request's OAuth 2.0 secrets go to the keyring and come back into the form when it opens; clearing
// removes the secrets of saved requests and history rows; without a keyring the user is told once that secrets
// will not be kept.
#include <fstream>
#include <iterator>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "services/secret_store_libsecret.hpp"
#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "support/http_server.hpp"
#include "support/keyring_phase.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

struct KeyringWindowFixture : test::HostFixture {
    // The widgets of the HTTP tab on screen (each tab has its own; the GraphQL tab an authorization page too).
    template <class T>
    T* in_http(const char* name) {
        auto* pages = find<QWidget>("httpArea")->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QWidget* shown = pages ? pages->currentWidget() : nullptr;
        return shown ? shown->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void request_page(const QString& label) {
        auto* tabs = in_http<QTabBar>("requestTabs");
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == label) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        settle();
    }
    void type(const char* name, const std::string& text) {
        ASSERT_TRUE(test::type_into(in_http<QLineEdit>(name), QString::fromStdString(text))) << name;
    }
    QString field(const char* name) {
        auto* input = in_http<QLineEdit>(name);
        return input ? input->text() : QStringLiteral("<none>");
    }
    // The tab's OAuth 2.0 status line, empty while it has none.
    QString status_line() {
        auto* part = in_http<QWidget>("authPart_status");
        auto* label = part ? part->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // OAuth 2.0 with the grant, on the shown tab's Authorization page.
    void choose_oauth2(const char* grant) {
        request_page(QStringLiteral("Authorization"));
        ASSERT_TRUE(test::choose(in_http<QComboBox>("authKindPicker"), QStringLiteral("OAuth 2.0")));
        ASSERT_TRUE(test::choose(in_http<QComboBox>("grantTypePicker"), QString::fromLatin1(grant)));
    }
    bool toast_shown(const std::string& text) {
        for (const auto& toast : host->state().toasts.items) {
            if (toast.text == text) return true;
        }
        return false;
    }
    std::size_t toasts_with(const std::string& text) {
        std::size_t count = 0;
        for (const auto& toast : host->state().toasts.items) count += toast.text == text ? 1 : 0;
        return count;
    }
    // The collections panel shown, and a click on one of its rows.
    void show_collections() {
        ASSERT_TRUE(test::click(find<QPushButton>("collectionsButton")));
        ASSERT_NE(find<gui::CollectionsSidebarView>("collectionsSidebar"), nullptr);
    }
    void click_row(SidebarRowKind kind, std::int32_t id) {
        auto* sidebar = find<gui::CollectionsSidebarView>("collectionsSidebar");
        const int row = sidebar->row_of(kind, id);
        ASSERT_GE(row, 0) << id;
        QTest::mouseClick(sidebar->tree()->viewport(), Qt::LeftButton, {}, sidebar->row_rect(row).center());
        settle();
    }
    // The window on the database file in `data` with the real keyring; its collection "Service", open and
    // selected, is returned.
    std::int32_t start_with_collection(const test::TempDir& data) {
        auto database = open_file_database(data.path);
        EXPECT_TRUE(database) << app_error_display(database.error());
        if (!database) return 0;
        const std::int32_t collection = create_collection(*database, "Service")->front().id;
        auto app = app_from_database(OpenedDatabase{std::move(*database), true}, make_libsecret_secret_store());
        EXPECT_TRUE(app) << app_error_display(app.error());
        if (!app) return 0;
        start(std::move(*app));
        show_collections();
        click_row(SidebarRowKind::Collection, collection);
        return collection;
    }
    void clear_keychain() {
        request_page(QStringLiteral("Settings"));
        ASSERT_TRUE(test::click(in_http<QPushButton>("clearKeychainButton")));
    }
};

using UnlockedKeyring = KeyringWindowFixture;
using WithoutKeyring = KeyringWindowFixture;
using AbsentKeyring = KeyringWindowFixture;

// Saved, closed and opened again from the collection: the client secret and both tokens come back from the
// keyring into the form, while the database row holds none of them, and the status of the earlier run does not
// come back. Clearing the store removes the entries.
TEST_F(UnlockedKeyring, ASavedRequestsSecretsComeBackFromTheKeyring) {
    if (test::keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    test::TempDir data;
    const std::int32_t collection = start_with_collection(data);
    ASSERT_NE(collection, 0);

    // The request is typed in a second tab, which is closed after the save.
    ASSERT_TRUE(test::click(find<QPushButton>("newTabButton")));
    type("urlInput", "https://api.test/things");
    choose_oauth2("Client Credentials");
    type("authInput_client_id", "svc");
    type("authInput_client_secret", "s3cret-typed");
    type("authInput_access_token", "at-typed");
    type("authInput_refresh_token", "rt-typed");
    // A token request to a URL where nothing answers leaves a status on the tab.
    test::RefusingLoopbackPort dead;
    type("authInput_token_url", fmt::format("http://127.0.0.1:{}/token", dead.port()));
    ASSERT_TRUE(test::click(in_http<gui::GlyphButton>("authAction_get_token")));
    ASSERT_TRUE(test::wait_for([&] { return status_line().startsWith(QStringLiteral("Error: ")); }, 10s));

    ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    ASSERT_EQ(host->state().collections_sidebar.requests.size(), 1u);
    const std::int32_t request = host->state().collections_sidebar.requests[0].id;
    const std::string prefix = fmt::format("oauth2:col_{}_{}:", collection, request);
    EXPECT_EQ(test::secret_tool_lookup(prefix + "client_secret"), "s3cret-typed");
    EXPECT_EQ(test::secret_tool_lookup(prefix + "access_token"), "at-typed");
    EXPECT_EQ(test::secret_tool_lookup(prefix + "refresh_token"), "rt-typed");
    {
        SQLite::Database file((data.path / database_file_name).string(), SQLite::OPEN_READONLY);
        SQLite::Statement row(file, "SELECT auth_data FROM collection_requests WHERE id = ?1");
        row.bind(1, request);
        ASSERT_TRUE(row.executeStep());
        const std::string stored = row.getColumn(0).getString();
        for (const char* secret : {"s3cret-typed", "at-typed", "rt-typed"}) {
            EXPECT_EQ(stored.find(secret), std::string::npos) << stored;
        }
        EXPECT_NE(stored.find("\"client_id\":\"svc\""), std::string::npos) << stored;
    }

    ASSERT_TRUE(test::click(find<QPushButton>("closeTabButton")));
    ASSERT_EQ(host->state().tabs.size(), 1u);
    click_row(SidebarRowKind::Request, request);
    ASSERT_EQ(host->state().tabs.size(), 2u);
    request_page(QStringLiteral("Authorization"));
    EXPECT_EQ(field("authInput_client_id"), QStringLiteral("svc"));
    EXPECT_EQ(field("authInput_client_secret"), QStringLiteral("s3cret-typed"));
    EXPECT_EQ(field("authInput_access_token"), QStringLiteral("at-typed"));
    EXPECT_EQ(field("authInput_refresh_token"), QStringLiteral("rt-typed"));
    EXPECT_EQ(status_line(), QString());

    clear_keychain();
    EXPECT_EQ(in_http<QLabel>("keychainInfo")->text(),
              QStringLiteral("Stored secrets (OAuth2 tokens, passwords, API keys) are kept in the OS keychain."));
    EXPECT_EQ(in_http<QWidget>("authPart_keyring_note"), nullptr);
    ASSERT_TRUE(test::wait_for([&] { return !test::secret_tool_lookup(prefix + "client_secret"); }, 10s));
    EXPECT_EQ(test::secret_tool_lookup(prefix + "access_token"), std::nullopt);
    EXPECT_EQ(test::secret_tool_lookup(prefix + "refresh_token"), std::nullopt);
}

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the database file and its write-ahead log hold.
std::string database_bytes(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / database_file_name;
    return file_bytes(file) + file_bytes(std::filesystem::path(file.string() + "-wal"));
}

// A Basic Auth password typed into a request saved to a collection: the keyring holds it under the request's id,
// neither the database file nor its log does, and it comes back into the form when the request is opened.
TEST_F(UnlockedKeyring, ASavedRequestsPasswordComesBackFromTheKeyring) {
    if (test::keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    test::TempDir data;
    const std::int32_t collection = start_with_collection(data);
    ASSERT_NE(collection, 0);

    ASSERT_TRUE(test::click(find<QPushButton>("newTabButton")));
    type("urlInput", "https://api.test/private");
    request_page(QStringLiteral("Authorization"));
    ASSERT_TRUE(test::choose(in_http<QComboBox>("authKindPicker"), QStringLiteral("Basic Auth")));
    type("authInput_basic_user", "ann");
    type("authInput_basic_pass", "pw-typed-SECRET");
    ASSERT_TRUE(test::click(find<QPushButton>("saveRequestButton")));
    ASSERT_EQ(host->state().collections_sidebar.requests.size(), 1u);
    const std::int32_t request = host->state().collections_sidebar.requests[0].id;
    const std::string account = fmt::format("oauth2:col_{}_{}:password", collection, request);
    EXPECT_EQ(test::secret_tool_lookup(account), "pw-typed-SECRET");
    EXPECT_EQ(database_bytes(data.path).find("pw-typed-SECRET"), std::string::npos);

    ASSERT_TRUE(test::click(find<QPushButton>("closeTabButton")));
    click_row(SidebarRowKind::Request, request);
    ASSERT_EQ(host->state().tabs.size(), 2u);
    request_page(QStringLiteral("Authorization"));
    EXPECT_EQ(field("authInput_basic_user"), QStringLiteral("ann"));
    EXPECT_EQ(field("authInput_basic_pass"), QStringLiteral("pw-typed-SECRET"));

    clear_keychain();
    ASSERT_TRUE(test::wait_for([&] { return !test::secret_tool_lookup(account); }, 10s));
}

// A database an earlier version wrote keeps a saved request's Bearer token in its row: opened now, the token moves
// to the keyring, the row keeps none, and opening the request through the window brings it back.
TEST_F(UnlockedKeyring, AnOlderDatabasesSavedTokenMovesToTheKeyringOnOpen) {
    if (test::keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    test::TempDir data;
    std::int32_t collection = 0;
    std::int32_t request = 0;
    {
        auto database = open_file_database(data.path);
        ASSERT_TRUE(database) << app_error_display(database.error());
        collection = create_collection(*database, "Old")->front().id;
        NewSavedRequest saved;
        saved.collection_id = collection;
        saved.name = "old";
        saved.method = "GET";
        saved.url = "https://api.test/old";
        saved.auth_type = AuthKind::Bearer;
        saved.auth_data = R"({"BearerToken":"old-token-SECRET"})";
        request = insert_request(*database, saved)->id;
    }
    auto database = open_file_database(data.path);
    ASSERT_TRUE(database) << app_error_display(database.error());
    auto app = app_from_database(OpenedDatabase{std::move(*database), true}, make_libsecret_secret_store());
    ASSERT_TRUE(app) << app_error_display(app.error());
    const std::string account = fmt::format("oauth2:col_{}_{}:token", collection, request);
    EXPECT_EQ(test::secret_tool_lookup(account), "old-token-SECRET");
    EXPECT_EQ(database_bytes(data.path).find("old-token-SECRET"), std::string::npos);
    start(std::move(*app));

    show_collections();
    click_row(SidebarRowKind::Collection, collection);
    click_row(SidebarRowKind::Request, request);
    ASSERT_EQ(host->state().tabs.size(), 2u);
    request_page(QStringLiteral("Authorization"));
    EXPECT_EQ(field("authInput_bearer"), QStringLiteral("old-token-SECRET"));

    clear_keychain();
    ASSERT_TRUE(test::wait_for([&] { return !test::secret_tool_lookup(account); }, 10s));
}

// " Clear All Keychain Secrets" deletes the OAuth 2.0 secrets of saved requests and history rows, one count per
// request or row; PKCE verifiers and the entries of open tabs stay.
TEST_F(UnlockedKeyring, TheClearButtonDeletesTheSecretsOfSavedRequestsAndHistoryRows) {
    if (test::keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    SecretStore store = make_libsecret_secret_store();
    BootedApp app = test::boot_in_memory(store);
    const std::int32_t collection = create_collection(app.services.db, "C")->front().id;
    std::vector<std::string> ids;
    for (int i = 0; i < 2; ++i) {
        NewSavedRequest request;
        request.collection_id = collection;
        request.name = "r";
        request.method = "GET";
        request.url = "https://api.test/";
        request.auth_type = AuthKind::OAuth2;
        request.auth_data = "{}";
        ids.push_back(fmt::format("col_{}_{}", collection, insert_request(app.services.db, request)->id));
    }
    ASSERT_TRUE(insert_history(app.services.db, "GET", "https://api.test/", 200, 1,
                               std::string(R"({"auth":{"OAuth2":{}}})"), std::nullopt));
    ids.push_back("hist_1");
    for (const std::string& id : ids) {
        for (const char* field : {"access_token", "refresh_token", "client_secret", "pkce_verifier"}) {
            ASSERT_TRUE(store_secret(store, id, field, id + "-" + field));
        }
    }
    ASSERT_TRUE(store_secret(store, "0_client", "access_token", "tab-token"));
    start(std::move(app));

    clear_keychain();
    ASSERT_TRUE(test::wait_for([&] { return toast_shown("Cleared 3 keychain entries"); }, 30s));
    for (const std::string& id : ids) {
        for (const char* field : {"access_token", "refresh_token", "client_secret"}) {
            EXPECT_EQ(test::secret_tool_lookup(fmt::format("oauth2:{}:{}", id, field)), std::nullopt) << id << " " << field;
        }
        EXPECT_EQ(test::secret_tool_lookup("oauth2:" + id + ":pkce_verifier"), id + "-pkce_verifier");
    }
    EXPECT_EQ(test::secret_tool_lookup("oauth2:0_client:access_token"), "tab-token");
    // Leaves the keyring as the other tests expect it.
    for (const std::string& id : ids) EXPECT_EQ(delete_secret(store, id, "pkce_verifier"), true);
    EXPECT_EQ(delete_secret(store, "0_client", "access_token"), true);
}

// Without a keyring, tokens still arrive and are used, and the user is told once that secrets will not be kept;
// clearing says that there is no keyring. Both with a Secret Service that has no keyring and with none at all.
void told_once_that_secrets_will_not_be_kept(KeyringWindowFixture& t) {
    test::LoopbackHttpServer endpoint;
    endpoint.server().set_keep_alive_max_count(1);  // no connection left open for the server's stop to wait on
    int granted = 0;
    endpoint.server().Post("/token", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(fmt::format(R"({{"access_token":"t{}","token_type":"Bearer"}})", ++granted),
                        "application/json");
    });
    endpoint.start();
    t.start(test::boot_in_memory(make_libsecret_secret_store()));
    const std::string notice =
        "No keyring is available: secrets cannot be stored on this system and will not be kept after the program "
        "closes";

    t.choose_oauth2("Client Credentials");
    t.type("authInput_client_id", "svc");
    t.type("authInput_client_secret", "s3cret");
    t.type("authInput_token_url", endpoint.url("/token"));
    for (const char* token : {"t1", "t2"}) {
        ASSERT_TRUE(test::click(t.in_http<gui::GlyphButton>("authAction_get_token")));
        ASSERT_TRUE(test::wait_for([&] { return t.field("authInput_access_token") == QString::fromLatin1(token); },
                                   10s))
            << token;
        EXPECT_EQ(t.status_line(), QStringLiteral("OAuth2 token received successfully"));
        EXPECT_EQ(t.toasts_with(notice), 1u) << token;
    }
    // Beside the one toast, the form says so for as long as it holds, and so does the Settings page.
    auto* note = t.in_http<QWidget>("authPart_keyring_note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->findChild<QLabel*>()->text().toStdString(), notice);
    EXPECT_EQ(t.status_line(), QStringLiteral("OAuth2 token received successfully"));
    t.request_page(QStringLiteral("Settings"));
    auto* info = t.in_http<QLabel>("keychainInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->text().contains(QStringLiteral("are kept in the OS keychain"))) << info->text().toStdString();
    EXPECT_TRUE(info->text().startsWith(QStringLiteral("No keyring is available"))) << info->text().toStdString();

    t.clear_keychain();
    EXPECT_TRUE(test::wait_for(
        [&] { return t.toast_shown("No keyring is available on this system: no secrets were cleared"); }, 10s));
    EXPECT_EQ(t.toasts_with(notice), 1u);
}

TEST_F(WithoutKeyring, TheUserIsToldOnceThatSecretsWillNotBeKept) {
    if (test::keyring_phase() != "without-keyring") GTEST_SKIP() << "runs in the without-keyring phase";
    told_once_that_secrets_will_not_be_kept(*this);
}

TEST_F(AbsentKeyring, TheUserIsToldOnceThatSecretsWillNotBeKept) {
    if (test::keyring_phase() != "absent") GTEST_SKIP() << "runs in the absent phase of run_keyring_tests.sh";
    told_once_that_secrets_will_not_be_kept(*this);
}

}  // namespace
}  // namespace brimlet
