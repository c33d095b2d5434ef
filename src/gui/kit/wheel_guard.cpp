#include "gui/kit/wheel_guard.hpp"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTabBar>
#include <QWheelEvent>

namespace brimlet::gui {

namespace {

bool wheel_changes_value(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QTabBar*>(widget) != nullptr;
}

// Hands the wheel to the nearest scroll area around the control that takes it, and on outwards while one is
// already at its end, as the wheel goes when nothing under the pointer wants it.
void scroll_around(QWidget* control, const QWheelEvent& wheel) {
    for (QWidget* widget = control->parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            QWidget* viewport = area->viewport();
            QWheelEvent passed(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                               wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                               wheel.phase(), wheel.inverted(), wheel.source(), wheel.pointingDevice());
            passed.setAccepted(false);
            QCoreApplication::sendEvent(viewport, &passed);
            if (passed.isAccepted()) return;
        }
        if (widget->isWindow()) return;
    }
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* control = static_cast<QWidget*>(watched);  // installed on widgets only
        if (control->hasFocus()) return false;
        scroll_around(control, *static_cast<QWheelEvent*>(event));
        // Taken here: passed on to the parents as well, it would reach the same scroll area twice.
        event->accept();
        return true;
    }
};

QObject* the_guard() {
    static QPointer<WheelGuard> guard;
    if (guard.isNull()) guard = new WheelGuard(QCoreApplication::instance());
    return guard.data();
}

}  // namespace

void guard_wheel(QWidget* widget) {
    if (!wheel_changes_value(widget)) return;
    // Pickers and spin boxes take focus from the wheel by default, and would then take the wheel itself.
    if (widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
    // Installing again (a widget is polished anew with each theme) only moves the filter to the front.
    widget->installEventFilter(the_guard());
}

}  // namespace brimlet::gui
