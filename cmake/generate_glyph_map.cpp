// Writes the icon font's glyph-name map as a sorted C++ table, so the program does not read the font's JSON map
// at every start. Usage: generate_glyph_map <lucide-info.json> <output.inc>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: generate_glyph_map <lucide-info.json> <output.inc>\n", stderr);
        return 2;
    }
    std::ifstream input(argv[1]);
    const nlohmann::json glyphs = nlohmann::json::parse(input, nullptr, false);
    if (!glyphs.is_object()) {
        std::fprintf(stderr, "generate_glyph_map: %s is not a JSON object\n", argv[1]);
        return 1;
    }
    // The package's own map: {"name": {"encodedCode": "\\e151", ...}, ...}; entries without a usable code are left
    // out. std::map keeps the names in byte order, the order the lookup searches in.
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
    std::ofstream output(argv[2], std::ios::trunc);
    output << "// Generated from the icon font's glyph map at build time; do not edit.\n";
    output << "inline constexpr std::array<IconGlyph, " << codes.size() << "> icon_glyph_map{{\n";
    for (const auto& [name, value] : codes) {
        output << "    {" << nlohmann::json(name).dump() << ", 0x" << std::hex << value << std::dec << "},\n";
    }
    output << "}};\n";
    return output.good() ? 0 : 1;
}
