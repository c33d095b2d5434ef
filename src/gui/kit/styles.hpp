#pragma once

#include <QString>

#include "gui/kit/qt_bridge.hpp"

class QPushButton;

namespace brimlet::gui {

// The style sheets several views share, each defined once. The box styles take the selector of the widget they
// dress, so the look reaches that widget and not its children.

// The content-type badge of a response: white small text on dark violet, corner radius 4, no border.
QString content_type_badge_style(const QString& selector);
// A warning: amber at 15% behind, an amber border at 40%, width 1, corner radius 4.
QString warning_banner_style(const QString& selector);
// What the warning's texts stand on: its amber at 15% over the window.
TextBackground warning_banner_background();
// The query suggestions' box: dark blue-grey, corner radius 4, no border.
QString dropdown_style(const QString& selector);
// A box on the theme's weak background colour with its paired text colour, corner radius 2, no border.
QString weak_box_style(const QString& selector);
// A box on the theme's secondary base colour with its paired text colour, corner radius 2, no border.
QString secondary_box_style(const QString& selector);

// Buttons: padding 5 above and below and 10 at the sides; the primary one on the highlight colour; the secondary
// one marks the selected one of a group (an active filter, a toggle that is on). Disabled, each drops its fill and
// shows a dashed dim outline, as every other disabled button does.
QString default_button_style();
QString primary_button_style();
QString secondary_button_style();
// The secondary style when selected, else the given one.
QString selected_or(bool selected, const QString& otherwise);
// Sets the style sheet only when it differs (setting one polishes the button again).
void show_button_style(QPushButton* button, const QString& sheet);

}  // namespace brimlet::gui
