/*
 * Gives unnamed inputs, pickers and buttons an accessible name, trying the text they show first
 * and their tooltip second, and leaves other widgets and names already set untouched.
 */
#include "gui/kit/accessible_name.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace brimlet::gui {

namespace {

QString shown_name(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->placeholderText();
    if (auto* editor = qobject_cast<QPlainTextEdit*>(widget)) return editor->placeholderText();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->placeholderText();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().isEmpty() ? QString() : button->text();
    return {};
}

// Labels and plain containers fail this test, so a tooltip on one of them does not become its
// name.
bool is_control(QWidget* widget) {
    return qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QAbstractButton*>(widget) != nullptr;
}

}  // namespace

void name_for_screen_readers(QWidget* widget) {
    if (!widget->accessibleName().isEmpty() || !is_control(widget)) return;
    // A line edit inside a picker is the picker's own; it is named through the picker.
    if (qobject_cast<QLineEdit*>(widget) && qobject_cast<QComboBox*>(widget->parentWidget())) return;
    // An icon button with empty text and the tooltip "Copy" is named "Copy"; a button reading
    // "Send" yields "Send" here and leaves at the check below.
    QString name = shown_name(widget);
    if (name.isEmpty()) name = widget->toolTip();
    // A button's own text already names it.
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name == button->text()) return;
    if (!name.isEmpty()) widget->setAccessibleName(name);
}

}  // namespace brimlet::gui
