/*
 * Applies one settings edit to a request configuration in place. Each alternative of the message
 * has one handler, and number texts go through parse_number, clearable texts through
 * optional_text, and proxy credentials through proxy_with_auth. The proxy lives in two places, a
 * bare URL and a proxy with credentials, and the handlers keep the URL in step when both exist.
 */
#include "ui/views/common/request_settings.hpp"

#include <optional>
#include <utility>

#include "util/number_text.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// T cannot be deduced from the arguments, so each caller names it to match the field it fills.
// `set` runs only on a parsed value, which is how a rejected text leaves the field untouched.
template <class T, class Set>
void parse_number(const std::string& text, Set set) {
    if (auto value = parse_strict_unsigned<T>(text)) set(*value);
}

// A cleared input becomes an absent setting, not a present but empty one.
std::optional<std::string> optional_text(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// The proxy with credentials. Its URL stays the one in use (the proxy's, which the client prefers), else it is
// the proxy URL setting.
ProxyConfig& proxy_with_auth(RequestConfig& config) {
    // URL and credentials are copied out first, because the assignment below replaces the proxy
    // they are read from.
    std::string url = config.proxy ? config.proxy->url : config.proxy_url.value_or(std::string());
    std::optional<ProxyAuth> auth = config.proxy ? config.proxy->auth : std::nullopt;
    // The credentials are present from here on, so callers may dereference `auth` directly.
    // Existing ones are carried over: typing a username keeps the password entered earlier.
    config.proxy = ProxyConfig{std::move(url), auth.value_or(ProxyAuth{})};
    return *config.proxy;
}

}  // namespace

void request_settings_update(RequestConfig& config, SettingsMessage message) {
    std::visit(
        overloaded{
            [&](settings_msg::TimeoutChanged& msg) {
                parse_number<std::uint64_t>(msg.text, [&](std::uint64_t secs) { config.timeout = Duration{secs, 0}; });
            },
            [&](settings_msg::FollowRedirectsToggled& msg) {
                // Either position replaces the whole policy, so a Limited count is lost on
                // toggling.
                config.redirect_policy =
                    msg.on ? RedirectPolicy(redirect_policy::Follow{}) : RedirectPolicy(redirect_policy::NoFollow{});
            },
            [&](settings_msg::MaxRedirectsChanged& msg) {
                // A valid count also switches the policy to Limited, even from NoFollow; "0" gives
                // Limited with count 0, not NoFollow.
                parse_number<std::uint32_t>(
                    msg.text, [&](std::uint32_t count) { config.redirect_policy = redirect_policy::Limited{count}; });
            },
            [&](settings_msg::MaxRetriesChanged& msg) {
                parse_number<std::uint32_t>(msg.text, [&](std::uint32_t count) { config.retry.max_retries = count; });
            },
            [&](settings_msg::BackoffChanged& msg) {
                parse_number<std::uint64_t>(msg.text, [&](std::uint64_t ms) { config.retry.backoff_ms = ms; });
            },
            [&](settings_msg::ProxyUrlChanged& msg) {
                // The proxy with credentials is the one the client uses: it goes where the typed URL says.
                if (config.proxy) config.proxy->url = msg.text;
                // Moves the text away, so it has to follow the copy into the proxy above.
                config.proxy_url = optional_text(std::move(msg.text));
            },
            [&](settings_msg::ProxyUsernameChanged& msg) {
                proxy_with_auth(config).auth->username = std::move(msg.text);
            },
            [&](settings_msg::ProxyPasswordChanged& msg) {
                proxy_with_auth(config).auth->password = std::move(msg.text);
            },
            [&](settings_msg::VerifySslToggled& msg) { config.tls.verify_ssl = msg.on; },
            [&](settings_msg::CaCertPathChanged& msg) { config.tls.ca_cert_path = optional_text(std::move(msg.text)); },
            [&](settings_msg::ClientCertPathChanged& msg) {
                config.tls.client_cert_path = optional_text(std::move(msg.text));
            },
            [&](settings_msg::ClientKeyPathChanged& msg) {
                config.tls.client_key_path = optional_text(std::move(msg.text));
            },
            [&](settings_msg::ResetSettings&) { config = request_config_default(); },
        },
        message);
}

}  // namespace brimlet
