#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brimlet {

// The body of a URL-encoded form: rows with an empty key are skipped; every byte but ASCII letters, digits
// and -._~ becomes %XX (upper-case hex), so a space is %20, never "+".
std::string form_urlencoded_body(const std::vector<std::pair<std::string, std::string>>& rows);

}  // namespace brimlet
