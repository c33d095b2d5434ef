#include "gui/theme.hpp"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <optional>

#include "gui/kit/application_style.hpp"
#include "gui/kit/qt_bridge.hpp"

namespace brimlet::gui {

namespace {

// The theme whose palette the application has; none before the first.
std::optional<bool> applied_dark_mode;

void set_both(QPalette& palette, QPalette::ColorRole role, const QColor& active, const QColor& disabled) {
    palette.setColor(QPalette::Active, role, active);
    palette.setColor(QPalette::Inactive, role, active);
    palette.setColor(QPalette::Disabled, role, disabled);
}

}  // namespace

QPalette dark_palette() {
    const QColor background(0x20, 0x22, 0x25);
    const QColor text(0xe6, 0xe6, 0xe6);
    // Disabled texts: the dim grey of placeholders.
    const QColor dim(0xae, 0xb0, 0xb4);
    // The highlight behind white text (primary buttons, chosen filters, selections): dark enough for white text of
    // 10 pixels to read on it.
    const QColor primary(0x42, 0x4e, 0xc8);
    QPalette palette;
    set_both(palette, QPalette::Window, background, background);
    set_both(palette, QPalette::WindowText, text, dim);
    set_both(palette, QPalette::Base, QColor(0x2b, 0x2d, 0x31), QColor(0x26, 0x28, 0x2b));
    set_both(palette, QPalette::AlternateBase, QColor(0x30, 0x32, 0x36), QColor(0x2b, 0x2d, 0x31));
    set_both(palette, QPalette::Text, text, dim);
    // Placeholders and disabled buttons' text: dim, and still 4.5:1 on the window, the inputs' base and the
    // buttons' face (a picker's placeholder stands on that).
    set_both(palette, QPalette::PlaceholderText, dim, QColor(0x60, 0x60, 0x60));
    set_both(palette, QPalette::Button, QColor(0x36, 0x39, 0x3f), QColor(0x2b, 0x2d, 0x31));
    set_both(palette, QPalette::ButtonText, text, dim);
    set_both(palette, QPalette::BrightText, QColor(Qt::white), QColor(Qt::white));
    set_both(palette, QPalette::Highlight, primary, QColor(0x40, 0x44, 0x70));
    set_both(palette, QPalette::HighlightedText, QColor(Qt::white), dim);
    set_both(palette, QPalette::Link, QColor(0x7a, 0x85, 0xf5), dim);
    // No visited links are shown anywhere: the role holds the dim grey of disabled buttons, which style sheets can
    // name (they cannot name the placeholder colour). 4.5:1 on the window.
    set_both(palette, QPalette::LinkVisited, dim, dim);
    set_both(palette, QPalette::ToolTipBase, QColor(0x2b, 0x2d, 0x31), QColor(0x2b, 0x2d, 0x31));
    set_both(palette, QPalette::ToolTipText, text, dim);
    set_both(palette, QPalette::Light, QColor(0x48, 0x4b, 0x52), QColor(0x40, 0x40, 0x40));
    set_both(palette, QPalette::Midlight, QColor(0x3a, 0x3d, 0x43), QColor(0x38, 0x38, 0x38));
    set_both(palette, QPalette::Mid, QColor(0x2a, 0x2c, 0x30), QColor(0x2a, 0x2a, 0x2a));
    set_both(palette, QPalette::Dark, QColor(0x18, 0x19, 0x1b), QColor(0x18, 0x18, 0x18));
    set_both(palette, QPalette::Shadow, QColor(0x0c, 0x0c, 0x0d), QColor(0x0c, 0x0c, 0x0c));
    return palette;
}

QPalette light_palette() {
    const QColor background(Qt::white);
    const QColor text(Qt::black);
    // Placeholders and disabled texts: 4.5:1 on the window, the inputs and the buttons' face.
    const QColor dim(0x5e, 0x5e, 0x5e);
    // The highlight behind white text (primary buttons, chosen filters, selections): dark enough for white text of
    // 10 pixels to read on it.
    const QColor primary(0x42, 0x4e, 0xc8);
    QPalette palette;
    set_both(palette, QPalette::Window, background, background);
    set_both(palette, QPalette::WindowText, text, dim);
    set_both(palette, QPalette::Base, QColor(Qt::white), QColor(0xf4, 0xf4, 0xf4));
    set_both(palette, QPalette::AlternateBase, QColor(0xf2, 0xf3, 0xf5), QColor(0xf2, 0xf2, 0xf2));
    set_both(palette, QPalette::Text, text, dim);
    set_both(palette, QPalette::PlaceholderText, dim, QColor(0xb0, 0xb0, 0xb0));
    set_both(palette, QPalette::Button, QColor(0xe8, 0xea, 0xee), QColor(0xf0, 0xf0, 0xf0));
    set_both(palette, QPalette::ButtonText, text, dim);
    set_both(palette, QPalette::BrightText, QColor(Qt::white), QColor(Qt::white));
    set_both(palette, QPalette::Highlight, primary, QColor(0xb8, 0xbd, 0xf5));
    set_both(palette, QPalette::HighlightedText, QColor(Qt::white), QColor(Qt::white));
    // Links and the focus ring: 3:1 against the window, the fields and the buttons.
    set_both(palette, QPalette::Link, QColor(0x58, 0x65, 0xf2), dim);
    set_both(palette, QPalette::LinkVisited, dim, dim);
    set_both(palette, QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe0), QColor(0xff, 0xff, 0xe0));
    set_both(palette, QPalette::ToolTipText, text, dim);
    set_both(palette, QPalette::Light, QColor(Qt::white), QColor(Qt::white));
    set_both(palette, QPalette::Midlight, QColor(0xf0, 0xf0, 0xf0), QColor(0xf0, 0xf0, 0xf0));
    set_both(palette, QPalette::Mid, QColor(0xc8, 0xc8, 0xc8), QColor(0xc8, 0xc8, 0xc8));
    set_both(palette, QPalette::Dark, QColor(0xa0, 0xa0, 0xa0), QColor(0xa0, 0xa0, 0xa0));
    set_both(palette, QPalette::Shadow, QColor(0x50, 0x50, 0x50), QColor(0x50, 0x50, 0x50));
    return palette;
}

void apply_base_style() {
    QApplication::setStyle(make_application_style());
    QFont font = QApplication::font();
    font.setPixelSize(default_text_size);
    // Unhinted text looks the same at these sizes and spares FreeType's auto-hinter its pass over every font
    // the window uses.
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
}

bool theme_applied(bool dark_mode) { return applied_dark_mode == dark_mode; }

void apply_theme(bool dark_mode) {
    QApplication::setPalette(dark_mode ? dark_palette() : light_palette());
    applied_dark_mode = dark_mode;
    // Before the first widget, nothing has been polished yet.
    if (QApplication::allWidgets().isEmpty()) return;
    // Widgets under a style sheet (their own or an ancestor's) keep the palette they were polished with; once the
    // new palette has reached every widget, they are polished again so that the colours their sheet does not name,
    // and the palette() colours it does, follow the theme.
    QTimer::singleShot(0, qApp, [] {
        QStyle* plain = QApplication::style();
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->styleSheet().isEmpty() && widget->style() == plain) continue;
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
            widget->update();
        }
        recolour_named_texts();
    });
}

}  // namespace brimlet::gui
