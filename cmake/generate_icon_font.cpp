// Writes the icon font the program embeds: only the glyphs its sources name, and their name map as a sorted C++
// table. The full font is about thirty times the size of the part in use, and registering a font costs in
// proportion to its glyphs at every start (its character set is worked out anew); the map as a table spares
// reading the font's JSON map.
//
// Usage: generate_icon_font <lucide-info.json> <lucide.ttf> <output.inc> <output.ttf> <source file>...
//        generate_icon_font --names <lucide-info.json> <output.inc>
// The second form writes every glyph name of the font as a sorted C++ table, which the sources check their glyph
// names against when they are compiled.
// A glyph is kept when some string literal in the sources is exactly its name. Outputs are rewritten only when
// they change, so editing a source that names no new glyph rebuilds nothing.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <hb-subset.h>
#include <nlohmann/json.hpp>

namespace {

std::string read_file(const char* path) {
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

bool write_if_changed(const char* path, const std::string& content) {
    if (read_file(path) == content) return true;
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output << content;
    return output.good();
}

// The package's own map: {"name": {"encodedCode": "\\e151", ...}, ...}; entries without a usable code are left
// out.
std::map<std::string, unsigned long> glyph_codes(const nlohmann::json& glyphs) {
    std::map<std::string, unsigned long> codes;
    for (const auto& [name, glyph] : glyphs.items()) {
        if (!glyph.is_object() || !glyph.contains("encodedCode") || !glyph["encodedCode"].is_string()) continue;
        std::string code = glyph["encodedCode"].get<std::string>();
        if (code.starts_with('\\')) code.erase(0, 1);
        if (code.empty() || code.size() > 8 || code.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            continue;
        }
        const unsigned long value = std::stoul(code, nullptr, 16);
        if (value > 0 && value <= 0x10FFFF) codes.emplace(name, value);
    }
    return codes;
}

// Every plain string literal's text; escapes are kept as written, which no glyph name contains.
void collect_literals(const std::string& source, std::set<std::string>& literals) {
    for (std::size_t at = source.find('"'); at != std::string::npos; at = source.find('"', at + 1)) {
        std::size_t end = at + 1;
        while (end < source.size() && source[end] != '"' && source[end] != '\n') end += source[end] == '\\' ? 2 : 1;
        if (end >= source.size() || source[end] != '"') continue;
        literals.insert(source.substr(at + 1, end - at - 1));
        at = end;
    }
}

std::string glyph_table(const std::map<std::string, unsigned long>& kept) {
    std::ostringstream table;
    table << "// Generated at build time from the icon font's map and the glyph names in the sources; do not edit.\n";
    table << "inline constexpr std::array<IconGlyph, " << kept.size() << "> icon_glyph_map{{\n";
    for (const auto& [name, value] : kept) {
        table << "    {" << nlohmann::json(name).dump() << ", 0x" << std::hex << value << std::dec << "},\n";
    }
    table << "}};\n";
    return table.str();
}

// The font cut down to the given characters; empty when it could not be read or cut.
std::string subset_font(const char* path, const std::map<std::string, unsigned long>& kept) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path);
    if (blob == nullptr) return {};
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    std::string result;
    if (input != nullptr) {
        hb_set_t* characters = hb_subset_input_unicode_set(input);
        for (const auto& [name, code] : kept) hb_set_add(characters, static_cast<hb_codepoint_t>(code));
        // The program draws the icons unhinted.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
        if (hb_face_t* subset = hb_subset_or_fail(face, input)) {
            hb_blob_t* data = hb_face_reference_blob(subset);
            unsigned int length = 0;
            const char* bytes = hb_blob_get_data(data, &length);
            result.assign(bytes, length);
            hb_blob_destroy(data);
            hb_face_destroy(subset);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    return result;
}

std::string name_table(const std::map<std::string, unsigned long>& codes) {
    std::ostringstream table;
    table << "// Generated at build time from the icon font's map; do not edit.\n";
    table << "inline constexpr std::array<std::string_view, " << codes.size() << "> lucide_glyph_names{{\n";
    for (const auto& [name, value] : codes) table << "    " << nlohmann::json(name).dump() << ",\n";
    table << "}};\n";
    return table.str();
}

int write_names(const char* info, const char* output) {
    const nlohmann::json glyphs = nlohmann::json::parse(read_file(info), nullptr, false);
    if (!glyphs.is_object()) {
        std::fprintf(stderr, "generate_icon_font: %s is not a JSON object\n", info);
        return 1;
    }
    if (!write_if_changed(output, name_table(glyph_codes(glyphs)))) {
        std::fputs("generate_icon_font: could not write the names\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--names") return write_names(argv[2], argv[3]);
    if (argc < 5) {
        std::fputs("usage: generate_icon_font <lucide-info.json> <lucide.ttf> <output.inc> <output.ttf> <source>...\n",
                   stderr);
        return 2;
    }
    const nlohmann::json glyphs = nlohmann::json::parse(read_file(argv[1]), nullptr, false);
    if (!glyphs.is_object()) {
        std::fprintf(stderr, "generate_icon_font: %s is not a JSON object\n", argv[1]);
        return 1;
    }
    std::set<std::string> literals;
    for (int i = 5; i < argc; ++i) collect_literals(read_file(argv[i]), literals);
    // std::map keeps the names in byte order, the order the lookup searches in.
    std::map<std::string, unsigned long> kept;
    for (const auto& [name, code] : glyph_codes(glyphs)) {
        if (literals.contains(name)) kept.emplace(name, code);
    }
    const std::string font = subset_font(argv[2], kept);
    if (font.empty()) {
        std::fprintf(stderr, "generate_icon_font: could not cut %s down to the %zu glyphs in use\n", argv[2],
                     kept.size());
        return 1;
    }
    if (!write_if_changed(argv[3], glyph_table(kept)) || !write_if_changed(argv[4], font)) {
        std::fputs("generate_icon_font: could not write the outputs\n", stderr);
        return 1;
    }
    return 0;
}
