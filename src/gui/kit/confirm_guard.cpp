/*
 * Swallows mouse presses on a guarded button until the double-click interval has passed since it
 * last showed, using an event filter that restarts a timer on each Show.
 */
#include "gui/kit/confirm_guard.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

namespace brimlet::gui {

ConfirmGuard::ConfirmGuard(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

void ConfirmGuard::asked() { asked_.start(); }

bool ConfirmGuard::armed() const {
    // A timer never started means no question was noted, so presses count at once.
    return !asked_.isValid() || asked_.elapsed() >= QApplication::doubleClickInterval();
}

void ConfirmGuard::guard(QAbstractButton* answer) { answer->installEventFilter(this); }

bool ConfirmGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show: asked(); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!armed()) return true;
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brimlet::gui
