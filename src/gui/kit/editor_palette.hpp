#pragma once

#include <QPalette>

#include <cstddef>

namespace brimlet::gui {

// The editor's background and plain text colours for one of the editor themes.
QPalette editor_palette(const QPalette& base, std::size_t theme_index);

}  // namespace brimlet::gui
