/*
 * Boots the app in memory, adds tabs with chosen OAuth2 settings and checks which tab
 * device_code_polling_target picks and what app_subscriptions declares for it. The first tab in
 * order with polling on, a device code and a token URL wins, and the declared identity is built
 * from its tab id, device code and interval. The state is changed between calls and asked again,
 * so each answer follows the state of that moment.
 */
#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "ui/subscriptions.hpp"

namespace brimlet {
namespace {

// secrets has to stay declared before app: members are initialised in declaration order, and app
// is booted from secrets.store.
struct Subscriptions : testing::Test {
    test::FakeSecretStore secrets = test::make_fake_secret_store();
    BootedApp app = test::boot_in_memory(secrets.store);

    void add_tab(OAuth2Config config) {
        HttpRequestView tab = new_http_tab(take_tab_id(app.state));
        tab.document.auth = auth::OAuth2{std::move(config)};
        app.state.tabs.push_back(std::move(tab));
    }
    static OAuth2Config polling(std::string device_code, std::optional<std::uint64_t> interval = std::nullopt) {
        OAuth2Config config = default_oauth2_config();
        config.auto_polling = true;
        config.device_code = std::move(device_code);
        config.token_url = "https://id/token";
        config.client_id = "cid";
        config.device_code_interval = interval;
        return config;
    }
};

TEST_F(Subscriptions, NoneWithoutAConnectionOrAPollingTab) {
    EXPECT_TRUE(app_subscriptions(app.state, app.services).empty());
}

TEST_F(Subscriptions, TheFirstQualifyingTabPolls) {
    OAuth2Config no_token_url = polling("d0");
    no_token_url.token_url.clear();
    OAuth2Config off = polling("d1");
    off.auto_polling = false;
    add_tab(no_token_url);
    add_tab(off);
    add_tab(polling(""));
    add_tab(polling("d3", 9));
    add_tab(polling("d4"));

    // The booted app already has a tab at index 0, so the five added ones take 1 to 5. Tabs 1, 2
    // and 3 lack a token URL, active polling and a device code in turn, which leaves tab 4 ("d3")
    // ahead of tab 5 ("d4").
    auto target = device_code_polling_target(app.state);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->tab_id, app.state.tabs[4].id);
    EXPECT_EQ(target->device_code, "d3");
    EXPECT_EQ(target->client_id, "cid");
    EXPECT_EQ(target->interval_secs, 9u);

    auto declared = app_subscriptions(app.state, app.services);
    ASSERT_EQ(declared.size(), 1u);
    const std::string identity = declared[0].identity;
    // A new interval (a slow-down answer) restarts the poll with it.
    EXPECT_EQ(identity, "device_code_polling:" + std::to_string(app.state.tabs[4].id) + ":d3:9");

    // The poll belongs to its tab, not to a position: closing an earlier tab keeps it running as it is.
    app_update(app.state, app.services, shell_msg::CloseTab{1});
    EXPECT_EQ(app_subscriptions(app.state, app.services).at(0).identity, identity);

    // After the close "d3" is at index 3 and "d4" at 4, so switching "d3" off hands the poll to
    // "d4".
    std::get<auth::OAuth2>(app.state.tabs[3].document.auth).config.auto_polling = false;
    target = device_code_polling_target(app.state);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->tab_id, app.state.tabs[4].id);
    EXPECT_EQ(target->interval_secs, 5u);  // no interval given
}

}  // namespace
}  // namespace brimlet
