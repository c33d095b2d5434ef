#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace brimlet {

// The user's default browser. `open_url` calls `done` once, on any thread, with whether the browser took the URL.
// The GUI fills it in; tests play the browser. Unset, nothing can be opened.
struct BrowserOpener {
    std::function<void(std::string url, std::function<void(bool opened)> done)> open_url;
};

// Whether a text may go to the browser: an absolute http or https URL with a host (parsed, not prefix-matched);
// otherwise a ValidationError that says why not.
Result<void> check_browser_url(std::string_view url);

// Hands an absolute http or https URL (parsed, not prefix-matched) to the browser; any other text is refused at
// once with a ValidationError and never reaches it. A browser that fails later calls `failed` with a text.
Result<void> open_in_browser(const BrowserOpener& opener, std::string url,
                             std::function<void(std::string failure)> failed = {});

}  // namespace brimlet
