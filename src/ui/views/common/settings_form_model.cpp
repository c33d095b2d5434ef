/*
 * Turns the stored request settings into the texts, labels and flags of the Settings page. It only
 * reads the configuration; the toggles carry the value a press should send, which is the reverse
 * of the state their label shows.
 */
#include "ui/views/common/settings_form_model.hpp"

#include <variant>

namespace brimlet {

SettingsModel settings_model(const RequestConfig& config, HighlightTheme theme, bool keyring_missing) {
    SettingsModel model;
    model.timeout = std::to_string(config.timeout.secs);
    // Follow and Limited both count as ON; only NoFollow reads OFF and makes a press send true.
    const bool no_follow = std::holds_alternative<redirect_policy::NoFollow>(config.redirect_policy);
    model.follow_redirects_label = no_follow ? "Follow Redirects: OFF" : "Follow Redirects: ON";
    model.follow_redirects_payload = no_follow;
    const auto* limited = std::get_if<redirect_policy::Limited>(&config.redirect_policy);
    // The "10" is display only: showing it does not make the policy Limited.
    model.max_redirects = limited ? std::to_string(limited->count) : std::string("10");
    model.retries = std::to_string(config.retry.max_retries);
    model.backoff = std::to_string(config.retry.backoff_ms);
    // The URL the client uses: the proxy with credentials before the bare proxy URL.
    model.proxy_url = config.proxy ? config.proxy->url : config.proxy_url.value_or("");
    // Username and password stay empty unless the proxy exists and has credentials; a bare proxy
    // URL has neither.
    if (config.proxy && config.proxy->auth) {
        model.proxy_username = config.proxy->auth->username;
        model.proxy_password = config.proxy->auth->password;
    }
    const bool verify = config.tls.verify_ssl;
    model.verify_ssl_label = verify ? "Verify SSL: ON" : "Verify SSL: OFF (insecure)";
    model.verify_ssl_payload = !verify;
    model.insecure_warning = !verify;
    model.ca_cert_path = config.tls.ca_cert_path.value_or("");
    model.client_cert_path = config.tls.client_cert_path.value_or("");
    model.client_key_path = config.tls.client_key_path.value_or("");
    model.theme = theme;
    // The model holds a view, which stays valid because both texts are constants with static
    // lifetime.
    model.keychain_info = keyring_missing ? keychain_missing_info_text : keychain_info_text;
    return model;
}

}  // namespace brimlet
