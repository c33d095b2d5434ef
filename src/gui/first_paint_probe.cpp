#include "gui/first_paint_probe.hpp"

#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

namespace brimlet::gui {

namespace {

// Depends on Qt alone: the bare-window benchmark program builds this file too.
class FirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Queued: runs once the whole paint pass has gone to the screen. The program then ends as on any quit,
            // so that what it leaves on disk is what the next start finds after a normal session.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("first paint\n", stdout);
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

void watch_first_paint(QWidget* window) {
    if (qEnvironmentVariableIsEmpty(first_paint_probe_variable)) return;
    window->installEventFilter(new FirstPaintFilter(window));
}

}  // namespace brimlet::gui
