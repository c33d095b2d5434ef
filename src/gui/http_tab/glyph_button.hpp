#pragma once

#include "gui/widgets.hpp"

namespace brimlet::gui::http_tab {

// The HTTP tab's buttons are the application's glyph-and-label buttons.
using GlyphButton = IconButton;

}  // namespace brimlet::gui::http_tab
