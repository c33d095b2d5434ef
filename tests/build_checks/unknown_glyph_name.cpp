// Must not compile: the icon font has no glyph of this name.
#include "ui/views/common/glyph_label.hpp"

namespace brimlet {

GlyphLabel misspelt_button() { return {"sendd", " Send"}; }

}  // namespace brimlet
