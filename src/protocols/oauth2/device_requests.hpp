#pragma once

#include <string>

#include "protocols/oauth2/responses.hpp"
#include "util/result.hpp"
#include "http_client/client.hpp"
#include "runtime/abort_handle.hpp"

namespace brimlet {

// The device authorization request: client_id, then scope and client_secret when set. Blocking.
Result<DeviceAuthorizationResponse> request_device_authorization(const HttpClient& client,
                                                                 const std::string& device_auth_url,
                                                                 const std::string& client_id,
                                                                 const std::string& client_secret,
                                                                 const std::string& scopes,
                                                                 const runtime::AbortHandle& abort = {});

// One device token poll. Any readable error answer comes back as a response carrying its error code and
// description, whatever the status; only a failed request, an unreadable body or an error status without an
// error answer are errors. Blocking.
Result<DeviceTokenResponse> poll_device_token(const HttpClient& client, const std::string& token_url,
                                              const std::string& device_code, const std::string& client_id,
                                              const std::string& client_secret,
                                              const runtime::AbortHandle& abort = {});

}  // namespace brimlet
