/*
 * Parses a URL and passes it to the opener only when scheme and host are acceptable. Refusals come
 * back as the result, whereas a browser failure arrives through the callback, so success means
 * only that the URL was handed over.
 */
#include "ui/platform/browser.hpp"

#include <boost/url/parse.hpp>

#include "util/ascii.hpp"

namespace brimlet {

Result<void> check_browser_url(std::string_view url) {
    auto parsed = boost::urls::parse_absolute_uri(url);
    if (!parsed) return fail(validation_error("Only http and https URLs are opened in the browser"));
    std::string_view scheme = parsed->scheme();
    if (!ascii_iequals(scheme, "http") && !ascii_iequals(scheme, "https")) {
        return fail(validation_error("Only http and https URLs are opened in the browser"));
    }
    if (!parsed->has_authority() || parsed->host().empty()) {
        return fail(validation_error("The URL to open in the browser has no host"));
    }
    return {};
}

Result<void> open_in_browser(const BrowserOpener& opener, std::string url, std::function<void(std::string)> failed) {
    if (auto checked = check_browser_url(url); !checked) return checked;
    if (!opener.open_url) return fail(validation_error("No browser is available"));
    opener.open_url(std::move(url), [failed = std::move(failed)](bool opened) {
        if (!opened && failed) failed("The browser could not be opened");
    });
    return {};
}

}  // namespace brimlet
