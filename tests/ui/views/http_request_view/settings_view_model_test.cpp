/*
 * Checks the strings, flags and theme index that settings_model derives from a request tab for
 * display. The tests start from new_http_tab(1), set fields on the tab or its request_config, and
 * call settings_model again after a change, so what is compared comes from the tab's current
 * state. Label and payload of a toggle are tested together because they point in opposite
 * directions.
 */
#include <gtest/gtest.h>

#include "ui/views/http_request_view/settings_view_model.hpp"

namespace brimlet {
namespace {

TEST(SettingsViewModel, DefaultSettings) {
    SettingsModel model = settings_model(new_http_tab(1));
    EXPECT_EQ(model.timeout, "30");
    EXPECT_EQ(model.follow_redirects_label, "Follow Redirects: ON");
    // The payload is the value the toggle would switch to, not the current one: following is ON
    // here, so the payload is false.
    EXPECT_FALSE(model.follow_redirects_payload);
    EXPECT_EQ(model.max_redirects, "10");
    EXPECT_EQ(model.retries, "0");
    EXPECT_EQ(model.backoff, "1000");
    EXPECT_EQ(model.proxy_url, "");
    EXPECT_EQ(model.proxy_username, "");
    EXPECT_EQ(model.proxy_password, "");
    EXPECT_EQ(model.verify_ssl_label, "Verify SSL: ON");
    EXPECT_TRUE(model.verify_ssl_payload == false && model.insecure_warning == false);
    EXPECT_EQ(model.ca_cert_path + model.client_cert_path + model.client_key_path, "");
    EXPECT_EQ(model.theme_index, 0u);
}

TEST(SettingsViewModel, RedirectPolicies) {
    HttpRequestView tab = new_http_tab(1);
    tab.request_config.max_redirects = 3;  // the field shows a fixed "10" unless the policy is Limited
    tab.request_config.redirect_policy = redirect_policy::Limited{5};
    SettingsModel limited = settings_model(tab);
    EXPECT_EQ(limited.max_redirects, "5");
    EXPECT_EQ(limited.follow_redirects_label, "Follow Redirects: ON");
    EXPECT_FALSE(limited.follow_redirects_payload);
    tab.request_config.redirect_policy = redirect_policy::NoFollow{};
    SettingsModel off = settings_model(tab);
    EXPECT_EQ(off.follow_redirects_label, "Follow Redirects: OFF");
    EXPECT_TRUE(off.follow_redirects_payload);
    // NoFollow carries no limit, so the field falls back to "10" although max_redirects is still
    // 3.
    EXPECT_EQ(off.max_redirects, "10");
}

TEST(SettingsViewModel, TimeoutShowsWholeSecondsAndProxyCredentials) {
    HttpRequestView tab = new_http_tab(1);
    // Two seconds plus 500,000,000 nanoseconds is 2.5 s; the field drops the fraction and shows
    // "2".
    tab.request_config.timeout = Duration{2, 500'000'000};
    tab.request_config.proxy_url = "http://proxy.local:8080";
    EXPECT_EQ(settings_model(tab).timeout, "2");
    EXPECT_EQ(settings_model(tab).proxy_url, "http://proxy.local:8080");
    EXPECT_EQ(settings_model(tab).proxy_username, "");
    // A proxy_url alone leaves the credentials empty; they come from the ProxyAuth inside proxy.
    tab.request_config.proxy = ProxyConfig{"http://proxy.local:8080", ProxyAuth{"user", "secret"}};
    EXPECT_EQ(settings_model(tab).proxy_username, "user");
    EXPECT_EQ(settings_model(tab).proxy_password, "secret");
}

TEST(SettingsViewModel, VerificationOffShowsTheWarning) {
    HttpRequestView tab = new_http_tab(1);
    tab.request_config.tls.verify_ssl = false;
    tab.request_config.tls.ca_cert_path = "/ca.pem";
    tab.highlight_theme = HighlightTheme::InspiredGitHub;
    SettingsModel model = settings_model(tab);
    EXPECT_EQ(model.verify_ssl_label, "Verify SSL: OFF (insecure)");
    EXPECT_TRUE(model.verify_ssl_payload);
    EXPECT_TRUE(model.insecure_warning);
    EXPECT_EQ(model.ca_cert_path, "/ca.pem");
    EXPECT_EQ(model.theme_index, 4u);
}

}  // namespace
}  // namespace brimlet
