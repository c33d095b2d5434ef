#include "gui/kit/styles.hpp"

#include <QPushButton>

#include "gui/kit/qt_bridge.hpp"
#include "ui/views/common/view_color.hpp"

namespace brimlet::gui {

namespace {

QString box(const QString& selector, const QString& body) { return QStringLiteral("%1 { %2 }").arg(selector, body); }

}  // namespace

QString content_type_badge_style(const QString& selector) {
    return box(selector, QStringLiteral("color: white; background-color: %1; border: none; border-radius: 4px;")
                             .arg(css_color(view_colors::badge_background)));
}

QString warning_banner_style(const QString& selector) {
    const ViewColor amber = view_colors::amber;
    return box(selector, QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 4px;")
                             .arg(css_color({amber.r, amber.g, amber.b, 0.15f}),
                                  css_color({amber.r, amber.g, amber.b, 0.4f})));
}

TextBackground warning_banner_background() {
    const ViewColor amber = view_colors::amber;
    return {QPalette::Window, ViewColor{amber.r, amber.g, amber.b, 0.15f}};
}

QString dropdown_style(const QString& selector) {
    return box(selector, QStringLiteral("background-color: %1; border: none; border-radius: 4px;")
                             .arg(css_color({0.15f, 0.15f, 0.2f, 1.0f})));
}

QString weak_box_style(const QString& selector) {
    return box(selector, QStringLiteral("background-color: palette(alternate-base); color: palette(text); "
                                        "border: none; border-radius: 2px;"));
}

QString secondary_box_style(const QString& selector) {
    return box(selector, QStringLiteral("background-color: palette(button); color: palette(button-text); "
                                        "border: none; border-radius: 2px;"));
}

namespace {

// A disabled button of any style, as the application style draws the others (gui/kit/application_style.cpp): no
// fill, a dashed outline and text in the theme's dim grey (the palette's visited-link colour, which the themes set
// to it). The text still reads (4.5:1); the dashes are no enabled button's, so it no longer looks pressable.
const QString disabled_look = QStringLiteral(
    "QPushButton:disabled { background-color: transparent; color: palette(link-visited); "
    "border: 1px dashed palette(link-visited); border-radius: 0px; }");

}  // namespace

void show_button_style(QPushButton* button, const QString& sheet) {
    if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
}

QString selected_or(bool selected, const QString& otherwise) {
    return selected ? secondary_button_style() : otherwise;
}

QString default_button_style() { return QStringLiteral("QPushButton { padding: 5px 10px; } ") + disabled_look; }

QString primary_button_style() {
    return QStringLiteral("QPushButton { background-color: palette(highlight); color: palette(highlighted-text); "
                          "border: 1px solid palette(highlight); border-radius: 2px; padding: 5px 10px; } "
                          "QPushButton:hover { border-color: palette(highlighted-text); } ") +
           disabled_look;
}

// The chosen one among its fellows (an active filter, a toggle that is on): filled with the highlight colour and
// ringed in the text colour, in bold, so that it reads as selected beside default and primary buttons alike.
QString secondary_button_style() {
    return QStringLiteral("QPushButton { background-color: palette(highlight); color: palette(highlighted-text); "
                          "border: 2px solid palette(text); border-radius: 2px; padding: 5px 10px; "
                          "font-weight: bold; } ") +
           disabled_look;
}

}  // namespace brimlet::gui
