#pragma once

#include <QPalette>

namespace brimlet::gui {

inline constexpr int default_text_size = 16;

QPalette dark_palette();
QPalette light_palette();

// Fusion with the default text size; call once after the QApplication exists.
void apply_base_style();
// The palette of the theme, for the whole application; styled widgets are polished again just after.
void apply_theme(bool dark_mode);
// Whether the last theme applied is this one.
bool theme_applied(bool dark_mode);

}  // namespace brimlet::gui
