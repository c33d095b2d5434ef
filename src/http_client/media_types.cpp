/*
 * Maps a file name to a media type by lower-casing the text after its last dot and searching a
 * table sorted at compile time.
 */
#include "http_client/media_types.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "util/ascii.hpp"

namespace brimlet::http {

namespace {

// Sorted by extension for binary search.
constexpr std::array<std::pair<std::string_view, std::string_view>, 33> media_types = {{
    {"avif", "image/avif"},
    {"bmp", "image/bmp"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"gif", "image/gif"},
    {"gz", "application/gzip"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"md", "text/markdown"},
    {"mjs", "text/javascript"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"ogg", "audio/ogg"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"tar", "application/x-tar"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"webp", "image/webp"},
    {"xml", "application/xml"},
    {"yaml", "application/yaml"},
    {"yml", "application/yaml"},
    {"zip", "application/zip"},
}};

// Stops the build when a row is inserted out of order, since the binary search would then miss
// extensions that are in the table.
static_assert(std::ranges::is_sorted(media_types, {}, &std::pair<std::string_view, std::string_view>::first));

}  // namespace

std::string media_type_for_file_name(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    // A name without a dot, or ending in one such as "notes.", has no extension. Only the last dot
    // counts: "a.tar.gz" is looked up as "gz", and ".md" as "md".
    if (dot != std::string_view::npos && dot + 1 < file_name.size()) {
        const std::string extension = ascii_to_lower(file_name.substr(dot + 1));
        auto found = std::ranges::lower_bound(media_types, std::string_view(extension), {},
                                              &std::pair<std::string_view, std::string_view>::first);
        // lower_bound gives the first row not less than the extension, which may be another one:
        // "jpe" lands on "jpeg". Hence the check for equality.
        if (found != media_types.end() && found->first == extension) return std::string(found->second);
    }
    return "application/octet-stream";
}

}  // namespace brimlet::http
