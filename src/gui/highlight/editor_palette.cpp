/*
 * Copies the given palette and replaces its Base and Text colours with the chosen highlighting
 * theme's background and foreground; the other roles stay as they were.
 */
#include "gui/highlight/editor_palette.hpp"

#include "ui/views/highlight/themes.hpp"

namespace brimlet::gui {

QPalette editor_palette(const QPalette& base, std::size_t theme_index) {
    const highlight::Theme& theme = highlight::theme_at(theme_index);
    QPalette palette = base;
    palette.setColor(QPalette::Base, QColor(theme.background.r, theme.background.g, theme.background.b));
    palette.setColor(QPalette::Text, QColor(theme.foreground.r, theme.foreground.g, theme.foreground.b));
    return palette;
}

}  // namespace brimlet::gui
