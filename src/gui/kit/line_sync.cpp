/*
 * Moves the keyboard from a control that is about to go to the heir's control of the same object
 * name, else to the heir's first control that can take it, else to the fallback.
 */
#include "gui/kit/line_sync.hpp"

namespace brimlet::gui {

namespace {

// Visibility is asked relative to the line, so a list that is itself hidden still finds a control.
bool takes_keyboard(const QWidget* widget, const QWidget* within) {
    return widget->isVisibleTo(within) && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

}  // namespace

void hand_keyboard_over(QWidget* focused, QWidget* heir, QWidget* fallback) {
    if (heir != nullptr) {
        QWidget* first = nullptr;
        for (QWidget* control : heir->findChildren<QWidget*>()) {
            if (!takes_keyboard(control, heir)) continue;
            if (!focused->objectName().isEmpty() && control->objectName() == focused->objectName()) {
                control->setFocus(Qt::OtherFocusReason);
                return;
            }
            if (first == nullptr) first = control;
        }
        if (first != nullptr) {
            first->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (fallback != nullptr) fallback->setFocus(Qt::OtherFocusReason);
}

}  // namespace brimlet::gui
