// " Clear All Keychain Secrets" pressed in the window, against a real Secret Service: the OAuth 2.0 secrets of
// saved requests and history rows go, one count per request or row; PKCE verifiers and the entries of open tabs
// stay.

#include <QTabBar>

#include "gui/gui_fixture.hpp"
#include "gui/real_input.hpp"
#include "services/secret_store_libsecret.hpp"
#include "storage/collections.hpp"
#include "storage/history.hpp"
#include "support/keyring_phase.hpp"

namespace brimlet::test {
namespace {

// Seeds an in-memory database and the real keyring with matching entries, boots the window on
// both, and drives the clear button with mouse input. The rows and secrets are written before
// start() takes the app over. The outcome is read back through secret_tool_lookup instead of the
// store that wrote it, so the check doesn't rest on that store's own reads.
struct UnlockedKeyring : HostFixture {};

TEST_F(UnlockedKeyring, TheClearButtonDeletesTheSecretsOfSavedRequestsAndHistoryRows) {
    // Skips before the store is made, so other phases leave the keyring untouched.
    if (keyring_phase() != "unlocked") GTEST_SKIP() << "runs in the unlocked phase of run_keyring_tests.sh";
    SecretStore store = make_libsecret_secret_store();
    BootedApp app = boot_in_memory(store);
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
        ids.push_back("col_" + std::to_string(collection) + "_" + std::to_string(insert_request(app.services.db, request)->id));
    }
    ASSERT_TRUE(insert_history(app.services.db, "GET", "https://api.test/", 200, 1,
                               std::string(R"({"auth":{"OAuth2":{}}})"), std::nullopt));
    // Relies on the row above being the first in a fresh in-memory database, so its id is 1.
    ids.push_back("hist_1");
    for (const std::string& id : ids) {
        // Three ids with four fields make twelve entries. Each value carries its id and field, so
        // a mixed-up entry would show in the lookups.
        for (const char* field : {"access_token", "refresh_token", "client_secret", "pkce_verifier"}) {
            ASSERT_TRUE(store_secret(store, id, field, id + "-" + field));
        }
    }
    ASSERT_TRUE(store_secret(store, "0_client", "access_token", "tab-token"));
    start(std::move(app));

    auto* area = find<QWidget>("httpArea");
    auto* tabs = area->findChild<QTabBar*>(QStringLiteral("requestTabs"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QStringLiteral("Settings")) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    }
    settle_events();
    ASSERT_TRUE(click(area->findChild<QWidget*>(QStringLiteral("clearKeychainButton"))));
    // The toast marks the end of the clearing; the lookups below must not run before it.
    ASSERT_TRUE(wait_for([&] { return !host->state().toasts.items.empty(); }, std::chrono::seconds(30)));
    // Nine entries go, but the count is per id: two requests and one history row give 3.
    EXPECT_EQ(host->state().toasts.items.back().text, "Cleared 3 keychain entries");

    for (const std::string& id : ids) {
        for (const char* field : {"access_token", "refresh_token", "client_secret"}) {
            EXPECT_EQ(secret_tool_lookup("oauth2:" + id + ":" + field), std::nullopt) << id << " " << field;
        }
        EXPECT_EQ(secret_tool_lookup("oauth2:" + id + ":pkce_verifier"), id + "-pkce_verifier");
    }
    EXPECT_EQ(secret_tool_lookup("oauth2:0_client:access_token"), "tab-token");
    // Four remain: one pkce_verifier for each of the three ids, plus the tab's token.
    EXPECT_EQ(delete_all_secrets(store), 4u);  // leaves the keyring as the other tests expect it
}

}  // namespace
}  // namespace brimlet::test
