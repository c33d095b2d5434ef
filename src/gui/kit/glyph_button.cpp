#include "gui/kit/glyph_button.hpp"

#include <QHBoxLayout>

#include "gui/icon_font.hpp"
#include "gui/widgets.hpp"

namespace brimlet::gui {

GlyphButton::GlyphButton(std::string_view glyph, const QString& label, int glyph_size, int label_size,
                         QWidget* parent)
    : QPushButton(parent), glyph_(new QLabel(this)), label_(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(4);
    QFont glyph_font = icon_font(glyph_size);
    glyph_font.setStyleStrategy(QFont::NoFontMerging);
    glyph_->setFont(glyph_font);
    QFont label_font = font();
    label_font.setPixelSize(label_size);
    label_->setFont(label_font);
    label_->setTextFormat(Qt::PlainText);
    for (QLabel* part : {glyph_, label_}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        part->setAlignment(Qt::AlignVCenter);
        row->addWidget(part, 0, Qt::AlignVCenter);
    }
    set_content(glyph, label);
}

GlyphButton::GlyphButton(const GlyphLabel& content, int glyph_size, int label_size, QWidget* parent)
    : GlyphButton(content.glyph, to_qt(content.label), glyph_size, label_size, parent) {}

void GlyphButton::set_content(std::string_view glyph, const QString& label) {
    const QString glyph_shown = icon_text(glyph);
    if (glyph_->text() == glyph_shown && label_->text() == label) return;
    glyph_->setText(glyph_shown);
    glyph_->setVisible(!glyph_shown.isEmpty());
    label_->setText(label);
    label_->setVisible(!label.isEmpty());
    updateGeometry();
}

void GlyphButton::show_content(const GlyphLabel& content) { set_content(content.glyph, to_qt(content.label)); }

QString GlyphButton::label_text() const { return label_->text(); }
QString GlyphButton::glyph_text() const { return glyph_->text(); }

QSize GlyphButton::sizeHint() const { return layout()->sizeHint(); }
QSize GlyphButton::minimumSizeHint() const { return layout()->sizeHint(); }

GlyphButton* glyph_button(std::string_view glyph, int size, QWidget* parent) {
    return new GlyphButton(glyph, QString(), size, size, parent);
}

}  // namespace brimlet::gui
