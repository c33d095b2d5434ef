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
    glyph_->setFont(icon_font(glyph_size));
    QFont label_font = font();
    label_font.setPixelSize(label_size);
    label_->setFont(label_font);
    for (QLabel* part : {glyph_, label_}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        part->setAlignment(Qt::AlignVCenter);
        row->addWidget(part, 0, Qt::AlignVCenter);
    }
    set_content(glyph, label);
}

void IconButton::set_content(std::string_view glyph, const QString& label) {
    glyph_->setText(icon_text(glyph));
    label_->setText(label);
    label_->setVisible(!label.isEmpty());
    updateGeometry();
}

QString IconButton::label_text() const { return label_->text(); }
QString IconButton::glyph_text() const { return glyph_->text(); }

QSize IconButton::sizeHint() const { return layout()->sizeHint(); }
QSize IconButton::minimumSizeHint() const { return layout()->sizeHint(); }

IconButton* glyph_button(std::string_view glyph, int size, QWidget* parent) {
    return new IconButton(glyph, QString(), size, size, parent);
}

QString to_qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void set_text_if_changed(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    QSignalBlocker quiet(edit);
    edit->setText(text);
}

void set_text_if_changed(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

void set_items_if_changed(QComboBox* combo, const QStringList& items) {
    QStringList current;
    for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
    if (current == items) return;
    QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(items);
}

}  // namespace brimlet::gui
