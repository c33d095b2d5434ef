#include "gui/first_paint_probe.hpp"

#include <cstdio>
#include <time.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QPixmap>

namespace brimlet::gui {

namespace {

// Depends on Qt alone: the bare-window benchmark program builds this file too.
class FirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true; if (qEnvironmentVariableIsSet("HS_GRAB")) QMetaObject::invokeMethod(this,[w=static_cast<QWidget*>(watched)]{w->grab().save("/tmp/hs_grab.png");},Qt::QueuedConnection);{timespec t; clock_gettime(CLOCK_MONOTONIC,&t); fprintf(stderr,"MARK paintev %.3f\n",t.tv_sec*1e3+t.tv_nsec/1e6);}
            // Queued: runs once the whole paint pass has gone to the screen.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("first paint\n", stdout);{timespec t; clock_gettime(CLOCK_MONOTONIC,&t); fprintf(stderr,"MARK painted %.3f\n",t.tv_sec*1e3+t.tv_nsec/1e6);}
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
