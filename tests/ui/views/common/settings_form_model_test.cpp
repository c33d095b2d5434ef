/*
 * Checks how settings_model turns a request configuration and a highlight theme into the strings
 * and flags of the settings form. Numbers arrive as text, unset optional values as empty strings,
 * and on/off settings as a label paired with a payload. The tests change one part of the default
 * configuration at a time and build the model again, since a model is a snapshot that does not
 * follow later changes to the configuration.
 */
#include <gtest/gtest.h>

#include "ui/views/common/settings_form_model.hpp"

namespace brimlet {
namespace {

TEST(SettingsViewModel, DefaultSettings) {
    SettingsModel model = settings_model(request_config_default(), HighlightTheme::SolarizedDark);
    EXPECT_EQ(model.timeout, "30");
    EXPECT_EQ(model.follow_redirects_label, "Follow Redirects: ON");
    // The payload is the opposite of the state in the label: ON goes with false, and OFF goes with
    // true.
    EXPECT_FALSE(model.follow_redirects_payload);
    EXPECT_EQ(model.max_redirects, "10");
    EXPECT_EQ(model.retries, "0");
    EXPECT_EQ(model.backoff, "1000");
    EXPECT_EQ(model.proxy_url, "");
    EXPECT_EQ(model.proxy_username, "");
    EXPECT_EQ(model.proxy_password, "");
    EXPECT_EQ(model.verify_ssl_label, "Verify SSL: ON");
    EXPECT_TRUE(model.verify_ssl_payload == false && model.insecure_warning == false);
    // The joined text is empty only if all three paths are, so one comparison covers them.
    EXPECT_EQ(model.ca_cert_path + model.client_cert_path + model.client_key_path, "");
    EXPECT_EQ(model.theme, HighlightTheme::SolarizedDark);
}

TEST(SettingsViewModel, RedirectPolicies) {
    RequestConfig config = request_config_default();
    HighlightTheme theme = HighlightTheme::SolarizedDark;
    config.max_redirects = 3;  // the field shows a fixed "10" unless the policy is Limited
    // The limit shown comes from the policy, so 5 wins over the 3 in config.max_redirects.
    config.redirect_policy = redirect_policy::Limited{5};
    SettingsModel limited = settings_model(config, theme);
    EXPECT_EQ(limited.max_redirects, "5");
    EXPECT_EQ(limited.follow_redirects_label, "Follow Redirects: ON");
    EXPECT_FALSE(limited.follow_redirects_payload);
    config.redirect_policy = redirect_policy::NoFollow{};
    SettingsModel off = settings_model(config, theme);
    EXPECT_EQ(off.follow_redirects_label, "Follow Redirects: OFF");
    EXPECT_TRUE(off.follow_redirects_payload);
    EXPECT_EQ(off.max_redirects, "10");
}

TEST(SettingsViewModel, TimeoutShowsWholeSecondsAndProxyCredentials) {
    RequestConfig config = request_config_default();
    HighlightTheme theme = HighlightTheme::SolarizedDark;
    // Two seconds plus 500,000,000 nanoseconds is 2.5 s; the fraction is dropped, not rounded up,
    // so the field reads "2".
    config.timeout = Duration{2, 500'000'000};
    config.proxy_url = "http://proxy.local:8080";
    EXPECT_EQ(settings_model(config, theme).timeout, "2");
    EXPECT_EQ(settings_model(config, theme).proxy_url, "http://proxy.local:8080");
    // A proxy URL alone carries no credentials, so the name stays empty until config.proxy holds a
    // ProxyAuth.
    EXPECT_EQ(settings_model(config, theme).proxy_username, "");
    config.proxy = ProxyConfig{"http://proxy.local:8080", ProxyAuth{"user", "secret"}};
    EXPECT_EQ(settings_model(config, theme).proxy_username, "user");
    EXPECT_EQ(settings_model(config, theme).proxy_password, "secret");
    // The URL shown is the one the client uses: the proxy's, when a stored request's two differ.
    config.proxy->url = "http://other.local:3128";
    EXPECT_EQ(settings_model(config, theme).proxy_url, "http://other.local:3128");
    // With the separate URL gone, the one inside config.proxy still fills the field.
    config.proxy_url.reset();
    EXPECT_EQ(settings_model(config, theme).proxy_url, "http://other.local:3128");
}

TEST(SettingsViewModel, VerificationOffShowsTheWarning) {
    RequestConfig config = request_config_default();
    HighlightTheme theme = HighlightTheme::SolarizedDark;
    config.tls.verify_ssl = false;
    config.tls.ca_cert_path = "/ca.pem";
    // The theme is passed beside the configuration and must come through unchanged, whatever the
    // TLS settings are.
    theme = HighlightTheme::InspiredGitHub;
    SettingsModel model = settings_model(config, theme);
    EXPECT_EQ(model.verify_ssl_label, "Verify SSL: OFF (insecure)");
    EXPECT_TRUE(model.verify_ssl_payload);
    EXPECT_TRUE(model.insecure_warning);
    EXPECT_EQ(model.ca_cert_path, "/ca.pem");
    EXPECT_EQ(model.theme, HighlightTheme::InspiredGitHub);
}

}  // namespace
}  // namespace brimlet
