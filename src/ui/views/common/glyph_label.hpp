#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// A button's content: a lucide glyph by name beside a label (which begins with a blank when there is one).
struct GlyphLabel {
    std::string_view glyph;
    std::string label;
    bool operator==(const GlyphLabel&) const = default;
};

}  // namespace brimlet
