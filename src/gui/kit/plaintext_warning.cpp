/*
 * Builds the warning box and colours it in a separate step, so a palette change recolours the
 * existing labels instead of building new ones. The second step finds the glyph and the text by
 * the object names given in the first, so both must use the same names.
 */
#include "gui/kit/plaintext_warning.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "gui/kit/glyphs.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui {

QWidget* make_plaintext_warning(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("plaintextWarning"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(warning_banner_style(QStringLiteral("#plaintextWarning")));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* glyph = new QLabel(glyph_text("triangle-alert"), box);
    glyph->setObjectName(QStringLiteral("plaintextWarningGlyph"));
    glyph->setFont(glyph_font(14));
    QLabel* text = make_label(to_qt(plaintext_credentials_warning), 12, box);
    text->setObjectName(QStringLiteral("plaintextWarningText"));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    row->addWidget(text, 1, Qt::AlignVCenter);
    return box;
}

void colour_plaintext_warning(QWidget* warning, const QPalette& palette) {
    // Lightness above one half counts as a light window: a grey of 240 gives about 0.94, one of 32
    // about 0.13.
    const bool light = palette.color(QPalette::Window).lightnessF() > 0.5;
    const ViewColor colour = light ? ViewColor{0.55f, 0.4f, 0.0f} : view_colors::amber;
    auto* glyph = warning->findChild<QLabel*>(QStringLiteral("plaintextWarningGlyph"));
    const QString sheet = QStringLiteral("color: %1;").arg(css_color(colour));
    // Setting even an equal style sheet makes Qt style the label again, so it is compared first.
    if (glyph->styleSheet() != sheet) glyph->setStyleSheet(sheet);
    // The glyph takes the colour as given, while the text gets a shade worked out against the
    // banner.
    show_style(warning->findChild<QLabel*>(QStringLiteral("plaintextWarningText")), 12, colour,
               warning_banner_background());
}

}  // namespace brimlet::gui
