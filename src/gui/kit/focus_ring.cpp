#include "gui/kit/focus_ring.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace brimlet::gui {

namespace {

// Between the control's edge and the ring, so that the ring never lies on the control's own fill.
constexpr int ring_gap = 1;
constexpr int ring_reach = ring_gap + focus_ring_width;

bool is_viewport(const QWidget* widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area != nullptr && area->viewport() == widget;
}

}  // namespace

QColor focus_ring_color(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Link); }

void draw_focus_ring(QPainter* painter, const QRect& rect, const QPalette& palette) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    const QColor color = focus_ring_color(palette);
    // Two one-pixel rectangles rather than a wide pen: whole pixels of the ring's colour, never blended.
    painter->setPen(QPen(color, 1));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->drawRect(rect.adjusted(1, 1, -2, -2));
    painter->restore();
}

FocusRing::FocusRing(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    // Key and mouse presses anywhere, to know which of the two the user works with.
    qApp->installEventFilter(this);
}

void FocusRing::follow(QWidget* focused) {
    if (focused != nullptr && (focused == this || focused->window() != window() ||
                               focused->property(own_focus_mark_property).toBool())) {
        focused = nullptr;
    }
    target_ = focused;
    place_soon();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress: {
            // Once per press, at the window it reaches first.
            auto* window = qobject_cast<QWindow*>(watched);
            if (window == nullptr || parentWidget() == nullptr || window != parentWidget()->windowHandle()) break;
            const bool keyboard = event->type() == QEvent::KeyPress;
            if (keyboard != keyboard_in_use_) {
                keyboard_in_use_ = keyboard;
                place_soon();
            }
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange: {
            // Only the control and the boxes around it (the application's filter sees every widget's events).
            auto* widget = qobject_cast<QWidget*>(watched);
            if (target_ != nullptr && widget != nullptr && (widget == target_ || widget->isAncestorOf(target_))) {
                place_soon();
            }
            break;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Once per turn of the event loop, after the layouts have settled.
void FocusRing::place_soon() {
    if (placing_) return;
    placing_ = true;
    QTimer::singleShot(0, this, [this] {
        placing_ = false;
        place();
    });
}

void FocusRing::place() {
    QWidget* host = parentWidget();
    if (!keyboard_in_use_ || target_ == nullptr || !target_->isVisible() || target_->window() != window()) {
        hide();
        return;
    }
    const QRect control(target_->mapTo(host, QPoint(0, 0)), target_->size());
    const QRect ring = control.adjusted(-ring_reach, -ring_reach, ring_reach, ring_reach);
    // A control in a scrolled area shows its ring only where the area shows it.
    QRect clip = host->rect();
    for (QWidget* at = target_->parentWidget(); at != nullptr && at != host; at = at->parentWidget()) {
        if (is_viewport(at)) clip &= QRect(at->mapTo(host, QPoint(0, 0)), at->size());
    }
    const QRect shown = ring & clip;
    if (shown.isEmpty()) {
        hide();
        return;
    }
    setGeometry(shown);
    ring_ = ring.translated(-shown.topLeft());
    show();
    raise();
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw_focus_ring(&painter, ring_, palette());
}

}  // namespace brimlet::gui
