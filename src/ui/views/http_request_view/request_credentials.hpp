#pragma once

// The credentials of an HTTP request that a history row leaves out.

#include <string>
#include <vector>

#include "data/http_request.hpp"
#include "ui/views/common/left_out_credentials.hpp"
#include "ui/views/http_request_view/request_document.hpp"

namespace brimlet {

// The request as a history row keeps it: what the authentication added (its header, its API key pair) is left to
// the authentication, whose token, password or key value is emptied (OAuth 2.0 in its stored form); the
// Authorization, Proxy-Authorization and Cookie headers and the API key's header keep their names without a value;
// the URL's password and the proxy's password are left out ("user:@").
void leave_out_credentials(HttpRequest& request);

// What a document opened from a history row was stored without, each still empty: the authentication's credential,
// credential headers, the URL's password and the proxy's password. An empty one cannot be told from a left-out one.
std::vector<LeftOutCredential> left_out_credentials(const RequestDocument& document);

// The labels (left_out_label) of those that still have no value: a send would go out without them.
std::vector<std::string> missing_credentials(const RequestDocument& document,
                                             const std::vector<LeftOutCredential>& left_out);

// The settings without the proxy's password.
void leave_out_proxy_password(RequestConfig& config);

}  // namespace brimlet
