#include "gui/widgets.hpp"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include "gui/icon_font.hpp"

namespace brimlet::gui {

IconButton::IconButton(std::string_view glyph, const QString& label, int glyph_size, int label_size, QWidget* parent)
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

IconButton::IconButton(const GlyphLabel& content, int glyph_size, int label_size, QWidget* parent)
    : IconButton(content.glyph, to_qt(content.label), glyph_size, label_size, parent) {}

void IconButton::set_content(std::string_view glyph, const QString& label) {
    const QString glyph_shown = icon_text(glyph);
    if (glyph_->text() == glyph_shown && label_->text() == label) return;
    glyph_->setText(glyph_shown);
    glyph_->setVisible(!glyph_shown.isEmpty());
    label_->setText(label);
    label_->setVisible(!label.isEmpty());
    updateGeometry();
}

void IconButton::show_content(const GlyphLabel& content) { set_content(content.glyph, to_qt(content.label)); }

QString IconButton::label_text() const { return label_->text(); }
QString IconButton::glyph_text() const { return glyph_->text(); }

QSize IconButton::sizeHint() const { return layout()->sizeHint(); }
QSize IconButton::minimumSizeHint() const { return layout()->sizeHint(); }

IconButton* glyph_button(std::string_view glyph, int size, QWidget* parent) {
    return new IconButton(glyph, QString(), size, size, parent);
}

QString to_qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void show_text(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    QSignalBlocker quiet(edit);
    edit->setText(text);
}

void show_text(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

void show_text(QAbstractButton* button, const QString& text) {
    if (button->text() != text) button->setText(text);
}

void show_items(QComboBox* combo, const QStringList& items) {
    bool same = combo->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) same = combo->itemText(i) == items[i];
    if (same) return;
    QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(items);
}

}  // namespace brimlet::gui
