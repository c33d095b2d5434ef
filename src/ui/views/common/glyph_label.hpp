#pragma once

#include <string>

#include "ui/views/common/glyph_name.hpp"

namespace brimlet {

// A button's content: a lucide glyph by name beside a label (which begins with a blank when there is one).
struct GlyphLabel {
    GlyphName glyph;
    std::string label;
    bool operator==(const GlyphLabel&) const = default;
};

}  // namespace brimlet
