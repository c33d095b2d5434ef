/*
 * Builds the panel's style sheets as text, filling fixed colours from sidebar_colors into the
 * templates.
 */
#include "gui/collections/sidebar_styles.hpp"

#include "gui/kit/qt_bridge.hpp"
#include "ui/views/collections_sidebar_view_model.hpp"

namespace brimlet::gui {

// The palette(...) roles are looked up by Qt in the widget's palette, so border and selection
// follow the theme while the background and the white text stay fixed.
QString menu_container_style() {
    return QStringLiteral("QMenu { background-color: %1; border: 1px solid palette(mid); border-radius: 6px; "
                          "padding: 4px; } QMenu::item { padding: 3px 12px; font-size: 11px; color: white; } "
                          "QMenu::item:selected { background-color: palette(highlight); }")
               .arg(css_color(sidebar_colors::menu_background));
}

QString menu_separator_style() {
    return QStringLiteral("QMenu::separator { height: 1px; background-color: %1; margin: 2px 0; }")
        .arg(css_color(sidebar_colors::menu_separator));
}

// Both values go in through one arg() call: the selector fills every %1, and a percent sign inside
// it is not taken for a marker.
QString move_dialog_style(const QString& selector) {
    return QStringLiteral("%1 { background-color: %2; border: none; border-radius: 4px; } %1 QLabel { color: white; } "
                          "%1 QScrollArea, %1 QScrollArea > QWidget > QWidget { background: transparent; }")
        .arg(selector, css_color(sidebar_colors::move_dialog_background));
}

}  // namespace brimlet::gui
