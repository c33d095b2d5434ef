#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocols/oauth2/authorization_flow.hpp"
#include "http_client/client.hpp"
#include "ui/app_task.hpp"
#include "ui/message_fwd.hpp"
#include "ui/platform/browser.hpp"

namespace brimlet {

// Every task here hands its result back to the tab with the id `tab_id`, wherever that tab is by then.

// The prepared browser flow; yields OAuth2AuthorizationResult with `verifier` carried through.
AppTask authorization_code_task(std::uint64_t tab_id, PreparedAuthorization prepared,
                                std::optional<std::string> verifier, BrowserOpener browser,
                                AuthorizationFlowOptions options = {});

// Yield OAuth2TokenReceived.
AppTask exchange_code_task(std::uint64_t tab_id, HttpClient client, std::string token_url, std::string code,
                           std::string client_id, std::string client_secret, std::string redirect_uri,
                           std::optional<std::string> verifier);
AppTask refresh_token_task(std::uint64_t tab_id, HttpClient client, std::string token_url, std::string refresh_token,
                           std::string client_id, std::string client_secret);
AppTask client_credentials_task(std::uint64_t tab_id, HttpClient client, std::string token_url, std::string client_id,
                                std::string client_secret, std::string scopes);

// Yields OAuth2DeviceAuthorizationReceived.
AppTask device_authorization_task(std::uint64_t tab_id, HttpClient client, std::string device_auth_url,
                                  std::string client_id, std::string client_secret, std::string scopes);

// One poll; yields OAuth2DeviceTokenPolled.
AppTask poll_device_token_task(std::uint64_t tab_id, HttpClient client, std::string token_url,
                               std::string device_code, std::string client_id, std::string client_secret);

}  // namespace brimlet
