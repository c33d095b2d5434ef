/*
 * Lists the highlighter's themes as an enum, with an array to iterate over and a display name for
 * each.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brimlet {

// The named colour themes of the syntax highlighter, in menu order.
enum class HighlightTheme : std::uint8_t { SolarizedDark, Mocha, Ocean, Eighties, InspiredGitHub };

// Kept in the enumerators' order; a new theme also needs an entry here and a case below.
inline constexpr std::array<HighlightTheme, 5> all_highlight_themes = {
    HighlightTheme::SolarizedDark, HighlightTheme::Mocha, HighlightTheme::Ocean, HighlightTheme::Eighties,
    HighlightTheme::InspiredGitHub};

constexpr std::string_view highlight_theme_name(HighlightTheme theme) {
    switch (theme) {
        case HighlightTheme::SolarizedDark: return "Solarized Dark";
        case HighlightTheme::Mocha: return "Mocha";
        case HighlightTheme::Ocean: return "Ocean";
        case HighlightTheme::Eighties: return "Eighties";
        case HighlightTheme::InspiredGitHub: return "Inspired GitHub";
    }
    // Reached only by a value outside the enumerators.
    return "Solarized Dark";
}

}  // namespace brimlet
