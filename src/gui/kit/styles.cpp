#include "gui/kit/styles.hpp"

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

QString default_button_style() { return QStringLiteral("QPushButton { padding: 5px 10px; }"); }

QString primary_button_style() {
    return QStringLiteral("QPushButton { background-color: palette(highlight); color: palette(highlighted-text); "
                          "padding: 5px 10px; }");
}

QString secondary_button_style() {
    return QStringLiteral("QPushButton { background-color: palette(mid); color: palette(button-text); "
                          "border: 1px solid palette(dark); border-radius: 2px; padding: 5px 10px; }");
}

}  // namespace brimlet::gui
