#pragma once

#include <optional>
#include <string>

namespace brimlet::test {

// What the Secret Service holds for an account of the program's service, read with the desktop's own tool; none
// when there is no such entry.
std::optional<std::string> secret_tool_lookup(const std::string& account);

}  // namespace brimlet::test
