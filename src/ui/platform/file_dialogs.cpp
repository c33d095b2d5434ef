/*
 * Turns arbitrary text into a file name in a fixed order: repair the UTF-8, replace unsafe bytes,
 * trim the front, cut, trim the end. Fallback and extension come last, so they are neither cleaned
 * nor counted in the length limit.
 */
#include "ui/platform/file_dialogs.hpp"

#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr std::size_t max_name_bytes = 100;

bool unsafe_byte(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
        default: return false;
    }
}

bool trimmed_at_edge(char c) { return c == '.' || c == ' '; }

}  // namespace

std::string safe_file_name(std::string_view name, std::string_view extension, std::string_view fallback) {
    std::string cleaned = utf8_lossy(name);
    for (char& c : cleaned) {
        if (unsafe_byte(static_cast<unsigned char>(c))) c = '_';
    }
    std::size_t start = 0;
    while (start < cleaned.size() && trimmed_at_edge(cleaned[start])) ++start;
    cleaned.erase(0, start);
    if (cleaned.size() > max_name_bytes) {
        // A two-byte character at offsets 99 and 100 is dropped whole, leaving 99 bytes.
        cleaned.resize(utf8_floor_boundary(cleaned, max_name_bytes));
    }
    while (!cleaned.empty() && trimmed_at_edge(cleaned.back())) cleaned.pop_back();
    if (cleaned.empty()) cleaned = std::string(fallback);
    if (!extension.empty()) {
        cleaned += '.';
        cleaned += extension;
    }
    return cleaned;
}

}  // namespace brimlet
