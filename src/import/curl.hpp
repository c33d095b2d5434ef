#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/result.hpp"

namespace brimlet {

// What a pasted curl command line describes.
struct CurlCommand {
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> form_fields;
    std::optional<std::string> body;
    std::optional<std::string> user;
    std::optional<std::string> password;
    bool insecure = false;
    bool operator==(const CurlCommand&) const = default;
};

// Fails only when no URL token is found.
Result<CurlCommand> parse_curl_command(std::string_view text);

bool is_not_accept_encoding(std::string_view header_name);

// Splits a command line the way a shell would (quotes and backslashes), without expanding anything.
std::vector<std::string> split_command_line(std::string_view text);

}  // namespace brimlet
