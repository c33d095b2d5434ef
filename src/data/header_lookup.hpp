#pragma once

#include <string>
#include <string_view>

#include "data/http_request.hpp"

namespace brimlet {

// The value of the first header of that name in any ASCII case; null when there is none.
const std::string* find_header(const HeaderList& headers, std::string_view name);

// Whether a header's value is a credential: Authorization, Proxy-Authorization and Cookie, in any ASCII case.
bool is_credential_header(std::string_view name);

}  // namespace brimlet
