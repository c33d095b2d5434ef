#pragma once

#include <QString>

namespace brimlet::gui {

// The collections panel's own styles.
// The context menus: dark slate, a 1-pixel border in the theme's mid colour, corner radius 6.
QString menu_container_style();
// The rule in the request menu: a 1-pixel blue line.
QString menu_separator_style();
// The "Move to folder:" box: near-black slate, no border, corner radius 4.
QString move_dialog_style(const QString& selector);

}  // namespace brimlet::gui
