#include "gui/kit/enter_clicks.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace brimlet::gui {

namespace {

class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* button = static_cast<QPushButton*>(watched);  // installed on push buttons only
        if (button->autoDefault() || button->isDefault() || !button->isEnabled() || !button->hasFocus()) return false;
        if (!key->isAutoRepeat()) button->click();
        return true;
    }
};

QObject* the_filter() {
    static QPointer<EnterClicks> filter;
    if (filter.isNull()) filter = new EnterClicks(QCoreApplication::instance());
    return filter.data();
}

}  // namespace

void click_on_enter(QWidget* widget) {
    if (qobject_cast<QPushButton*>(widget) == nullptr) return;
    // Installing again (a widget is polished anew with each theme) only moves the filter to the front.
    widget->installEventFilter(the_filter());
}

}  // namespace brimlet::gui
