/*
 * Turns Postman collection JSON into structures and back, and builds URL, header and path values
 * from plain texts. The text helpers have no failure result, while parsing and writing report
 * failure through Result. A URL given as text is kept whole in `raw`, not split into its parts.
 */
#include "import/postman.hpp"

#include <fmt/format.h>

#include "import/postman_json.hpp"
#include "json/text_reader.hpp"
#include "util/ascii.hpp"

namespace brimlet {

// 2 + 2 * 60 + 5 is 127, one below the reader's limit, so changing either constant alone stops the
// build.
static_assert(2 + 2 * postman_deepest_folder_level + 5 == json::recursion_limit - 1);

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::string_view trimmed_line(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

PostmanRequest postman_request_from_text(std::string url) {
    PostmanRequest request;
    request.url = postman_url_from_text(std::move(url));
    return request;
}

PostmanUrl postman_url_from_text(std::string raw) {
    PostmanUrl url;
    url.raw = std::move(raw);
    return url;
}

// Blank lines are skipped, and repeated headers stay separate and in order. "Host: a:80" splits at
// the first colon into "Host" and "a:80".
std::vector<PostmanHeader> postman_headers_from_text(std::string_view text) {
    std::vector<PostmanHeader> headers;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trimmed_line(text.substr(start, end - start));
        if (!line.empty()) {
            const std::size_t colon = line.find(':');
            PostmanHeader header;
            // Without a colon the count is npos, so the whole line becomes the key and the value
            // stays empty.
            header.key = std::string(trimmed_line(line.substr(0, colon)));
            if (colon != std::string_view::npos) header.value = std::string(trimmed_line(line.substr(colon + 1)));
            headers.push_back(std::move(header));
        }
        start = end + 1;
    }
    return headers;
}

// "/a//b/" gives "a", "", "b", "": only one leading slash is dropped, and empty segments are kept.
std::vector<std::string> postman_path_from_text(std::string_view text) {
    if (text.starts_with('/')) text.remove_prefix(1);
    std::vector<std::string> segments;
    if (text.empty()) return segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text.find('/', start);
        // At the last segment slash is npos, and the oversized count makes substr stop at the end
        // of the text.
        segments.emplace_back(text.substr(start, slash - start));
        if (slash == std::string_view::npos) return segments;
        start = slash + 1;
    }
}

Result<PostmanCollection> parse_postman_collection(std::string_view text) {
    // Editors on some systems save JSON with a byte-order mark; it is no part of the document.
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    auto collection = json::parse<PostmanCollection>(text);
    if (!collection) return fail(parse_error(fmt::format("Invalid Postman collection: {}", json::error_text(collection.error()))));
    return std::move(*collection);
}

Result<std::string> write_postman_collection(const PostmanCollection& collection) {
    try {
        return json::to_pretty(collection);
    } catch (const std::exception& error) {
        return fail(serialization_error(error.what()));
    }
}

std::string postman_auth_value(const std::optional<std::vector<PostmanAuthAttribute>>& attributes,
                               std::string_view key) {
    if (!attributes) return {};
    for (const PostmanAuthAttribute& attribute : *attributes) {
        // The first match wins; an empty result can also mean an attribute whose value is empty.
        if (attribute.key == key) return attribute.value;
    }
    return {};
}

}  // namespace brimlet
