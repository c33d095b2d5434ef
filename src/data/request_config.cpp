/*
 * Builds the user agent text and a request configuration of defaults.
 */
#include "data/request_config.hpp"

namespace brimlet {

std::string default_user_agent() { return "Brimlet/0.3.0"; }

RequestConfig request_config_default() { return RequestConfig{}; }

}  // namespace brimlet
