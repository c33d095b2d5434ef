/*
 * Carries view-model values into Qt widgets: text and colours are converted to Qt types, and the
 * setters compare first and write only on a difference. That makes them cheap to call on every
 * render.
 */
#include "gui/widgets.hpp"

#include <QSignalBlocker>

#include "gui/kit/text_limits.hpp"

namespace brimlet::gui {

QString to_qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QColor qt_color(ViewColor color) { return QColor::fromRgbF(color.r, color.g, color.b, color.a); }

void show_text(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    // setText() would raise textChanged, which listeners could mistake for typing.
    QSignalBlocker quiet(edit);
    // A field shown before the style first polished it still has the default limit.
    if (text.size() > edit->maxLength()) lift_length_limit(edit);
    edit->setText(text);
}

QString label_text(std::string_view text) { return to_qt(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

void show_text(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

void show_text(QAbstractButton* button, const QString& text) {
    if (button->text() != text) button->setText(text);
}

void show_items(QComboBox* combo, const QStringList& items) {
    bool same = combo->count() == items.size();
    // Stops at the first differing row; equal counts keep every index in range.
    for (int i = 0; same && i < items.size(); ++i) same = combo->itemText(i) == items[i];
    if (same) return;
    QSignalBlocker quiet(combo);
    // clear() also drops the current row, so the selection has to be set after this call.
    combo->clear();
    combo->addItems(items);
}

}  // namespace brimlet::gui
