/*
 * Copies the given palette and replaces only its Base and Text colours, in every colour group, so
 * the other roles keep the caller's values.
 */
#include "gui/kit/editor_palette.hpp"

#include "gui/widgets.hpp"
#include "ui/views/highlight/themes.hpp"

namespace brimlet::gui {

QPalette editor_palette(const QPalette& base, std::size_t theme_index) {
    const highlight::Theme& theme = highlight::theme_at(theme_index);
    QPalette palette = base;
    palette.setColor(QPalette::Base, qt_color(theme.background));
    palette.setColor(QPalette::Text, qt_color(theme.foreground));
    return palette;
}

}  // namespace brimlet::gui
