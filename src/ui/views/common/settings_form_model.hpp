#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/request_config.hpp"
#include "ui/views/highlight_theme.hpp"

namespace brimlet {

// What the Settings page shows, decided from the request settings and the editors' theme alone. Every input shows
// the stored value, so a number text that did not parse snaps back on the next render.
struct SettingsModel {
    std::string timeout;                 // whole seconds
    std::string follow_redirects_label;  // "Follow Redirects: ON" / "Follow Redirects: OFF"
    bool follow_redirects_payload = false;  // what a press sends: true only while the policy is NoFollow
    std::string max_redirects;           // a Limited count, else the fixed "10"
    std::string retries;
    std::string backoff;
    std::string proxy_url;
    std::string proxy_username;
    std::string proxy_password;
    std::string verify_ssl_label;        // "Verify SSL: ON" / "Verify SSL: OFF (insecure)"
    bool verify_ssl_payload = false;     // the opposite of verify_ssl
    bool insecure_warning = false;
    std::string ca_cert_path;
    std::string client_cert_path;
    std::string client_key_path;
    HighlightTheme theme = HighlightTheme::SolarizedDark;
    std::string_view keychain_info;  // where stored secrets go, or that they cannot be kept
};

SettingsModel settings_model(const RequestConfig& config, HighlightTheme theme, bool keyring_missing = false);

inline constexpr std::string_view proxy_url_placeholder = "Proxy URL (e.g. http://proxy.example.com:8080)";
inline constexpr std::string_view insecure_warning_text = " SSL verification disabled. Requests may be intercepted.";
inline constexpr std::string_view keychain_info_text =
    "Stored secrets (OAuth2 tokens, passwords, API keys) are kept in the OS keychain.";
// The same line when this system has no keyring to keep them in.
inline constexpr std::string_view keychain_missing_info_text =
    "No keyring is available: secrets (OAuth2 tokens, passwords, API keys) cannot be stored on this system and will "
    "not be kept after the program closes.";

}  // namespace brimlet
