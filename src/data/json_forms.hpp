#pragma once

// The JSON forms of the shared records: compact writers and strict readers.

#include <string>
#include <string_view>

#include "data/auth.hpp"
#include "data/http_request.hpp"
#include "data/request_config.hpp"
#include "util/result.hpp"

namespace brimlet {

std::string serialize_http_request(const HttpRequest& request);
Result<HttpRequest> deserialize_http_request(std::string_view json);

std::string serialize_http_response(const HttpResponse& response);
Result<HttpResponse> deserialize_http_response(std::string_view json);

Result<GlobalConfig> deserialize_global_config(std::string_view json);

Result<Auth> deserialize_auth(std::string_view json);

// The database form: OAuth 2.0 secrets emptied, pkce_verifier null.
Result<std::string> auth_to_storage_json(const Auth& auth);

}  // namespace brimlet
