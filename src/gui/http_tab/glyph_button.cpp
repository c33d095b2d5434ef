/*
 * A push button whose face is two labels, a glyph and a text, each with its own font size; the
 * button's own text stays unset, so its size comes from the layout.
 */
#include "gui/http_tab/glyph_button.hpp"

#include <QHBoxLayout>

#include "gui/http_tab/glyphs.hpp"
#include "gui/http_tab/qt_bridge.hpp"

namespace brimlet::gui::http_tab {

GlyphButton::GlyphButton(const GlyphLabel& content, int glyph_size, int label_size, QWidget* parent)
    : QPushButton(parent), glyph_(new QLabel(this)), label_(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(4);
    glyph_->setFont(glyph_font(glyph_size));
    QFont label_font = font();
    label_font.setPixelSize(label_size);
    label_->setFont(label_font);
    label_->setTextFormat(Qt::PlainText);
    for (QLabel* part : {glyph_, label_}) {
        // Lets clicks on the labels reach the button beneath.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part, 0, Qt::AlignVCenter);
    }
    show_content(content);
}

void GlyphButton::show_content(const GlyphLabel& content) {
    const QString glyph = glyph_text(content.glyph);
    const QString label = to_qt(content.label);
    // Skips the relayout when nothing changed. Otherwise an empty part is hidden, so it takes
    // neither width nor spacing.
    if (glyph_->text() == glyph && label_->text() == label) return;
    glyph_->setText(glyph);
    glyph_->setVisible(!glyph.isEmpty());
    label_->setText(label);
    label_->setVisible(!label.isEmpty());
    updateGeometry();
}

// Parts 14 and 40 wide give 10 + 14 + 4 + 40 + 10 = 78.
QSize GlyphButton::sizeHint() const { return layout()->sizeHint(); }
QSize GlyphButton::minimumSizeHint() const { return layout()->sizeHint(); }

}  // namespace brimlet::gui::http_tab
