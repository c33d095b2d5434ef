#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace brimlet::test {

// The npm package oidc-provider as an authorization server on 127.0.0.1 (tests/peers/oidc/server.mjs), with the
// clients "native-app" (public, PKCE), "confidential-app" (secret below), "short-device" (device codes live one
// second) and "service-app" (client credentials with the scopes api:read and api:write, secret below). It prints
// "GRANT <grant_type> scope=<scope> token=<access token>" for every token it grants. Stopped by its PID when the
// value goes.
struct OidcPeer {
    static constexpr const char* confidential_secret = "confidential-secret-4f9a";
    static constexpr const char* service_secret = "service-secret-7c2e";

    OidcPeer();
    std::string url(const std::string& path) const;

    Process process;
    std::uint16_t port = 0;
};

// Plays the browser on `url` (sign-in and consent on the server's pages, or abort); returns the script's output,
// whose last line is "PAGE <status> <path>".
std::string play_browser(const std::string& url, const std::vector<std::string>& extra_args = {});

}  // namespace brimlet::test
