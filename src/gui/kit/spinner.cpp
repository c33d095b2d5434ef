/*
 * Draws a quarter arc turning over a full ring, driven by a timer that runs only between show and
 * hide events, so a hidden spinner costs no repaints.
 */
#include "gui/kit/spinner.hpp"

#include <QPainter>

namespace brimlet::gui {

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(32, 32);
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Thirty steps of 12 degrees at 40 ms make one turn in 1.2 seconds.
        angle_ = (angle_ + 12) % 360;
        update();
    });
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen track(palette().color(QPalette::Mid), 3);
    painter.setPen(track);
    // The inset leaves room for the 3-pixel pen, which straddles the outline.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    painter.drawEllipse(box);
    QPen arc(palette().color(QPalette::Highlight), 3);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts sixteenths of a degree, anticlockwise; the minus turns it clockwise.
    painter.drawArc(box, -angle_ * 16, 90 * 16);
}

}  // namespace brimlet::gui
