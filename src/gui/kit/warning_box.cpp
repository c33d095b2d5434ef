/*
 * Builds a box holding a glyph and a text label, and later finds both again by object name to
 * recolour or reword them. Building does not call colour_warning_box, so the owner calls it once
 * afterwards and again when the palette changes.
 */
#include "gui/kit/warning_box.hpp"

#include <QLabel>

#include "gui/kit/glyphs.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui {

namespace {

// The callers use the result unchecked, so the box must come from make_warning_box and keep its
// object name.
QLabel* part(QWidget* box, const char* suffix) { return box->findChild<QLabel*>(box->objectName() + suffix); }

}  // namespace

QWidget* make_warning_box(const QString& name, const QString& text, bool wrapped, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    // Lets the style sheet draw the background of a plain QWidget.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(warning_banner_style(QLatin1Char('#') + name));
    auto* glyph = new QLabel(glyph_text("triangle-alert"), box);
    glyph->setObjectName(name + QStringLiteral("Glyph"));
    glyph->setFont(glyph_font(14));
    QLabel* label = wrapped ? make_wrapped_label(text, 12, box) : make_label(text, 12, box);
    label->setObjectName(name + QStringLiteral("Text"));
    row(box, gap::regular, {{glyph, 0, Qt::AlignVCenter}, {label, 1, Qt::AlignVCenter}}, margin::box);
    return box;
}

void colour_warning_box(QWidget* box, const QPalette& palette) {
    // Judged by the window colour's lightness: #f0f0f0 is about 0.94 and takes the dark amber,
    // #202020 is about 0.13 and takes the usual one.
    const bool light = palette.color(QPalette::Window).lightnessF() > 0.5;
    const ViewColor colour = light ? ViewColor{0.55f, 0.4f, 0.0f} : view_colors::amber;
    QLabel* glyph = part(box, "Glyph");
    const QString sheet = QStringLiteral("color: %1;").arg(css_color(colour));
    // Setting a sheet makes Qt work out the label's style again, so an unchanged one is left
    // alone.
    if (glyph->styleSheet() != sheet) glyph->setStyleSheet(sheet);
    show_style(part(box, "Text"), 12, colour, warning_banner_background());
}

void show_warning_text(QWidget* box, const QString& text) {
    QLabel* label = part(box, "Text");
    if (label->text() != text) label->setText(text);
}

QWidget* make_plaintext_warning(QWidget* parent) {
    return make_warning_box(QStringLiteral("plaintextWarning"), to_qt(plaintext_credentials_warning), false, parent);
}

}  // namespace brimlet::gui
