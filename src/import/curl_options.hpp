#pragma once

#include <optional>
#include <string_view>

namespace brimlet {

// One command-line option of curl: its long name, its one-letter form (0 for none) and whether it takes
// an argument.
struct CurlOption {
    std::string_view name;
    char letter = 0;
    bool takes_value = false;
};

// The option a long name names, as curl picks it: the exact name, else the one option that the name is
// a prefix of. Nothing for an unknown or ambiguous name.
std::optional<CurlOption> find_long_curl_option(std::string_view name);

// The option of a one-letter form.
std::optional<CurlOption> find_short_curl_option(char letter);

}  // namespace brimlet
