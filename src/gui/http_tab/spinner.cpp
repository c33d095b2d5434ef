/*
 * Draws two small widgets: a turning arc driven by a timer that runs between show and hide, and a
 * picture decoded from raw bytes and fitted to the widget on each paint.
 */
#include "gui/http_tab/spinner.hpp"

#include <QPainter>

namespace brimlet::gui::http_tab {

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(32, 32);
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 12 degrees every 40 ms make a full turn in 30 steps, or 1.2 seconds.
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
    // The inset leaves room for the 3 pixel pen, half of which falls outside the outline.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    painter.drawEllipse(box);
    QPen arc(palette().color(QPalette::Highlight), 3);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts in sixteenths of a degree, counter-clockwise, so the negated start turns the arc
    // clockwise: angle 12 starts at -192.
    painter.drawArc(box, -angle_ * 16, 90 * 16);
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("responseImage"));
    setMinimumSize(50, 50);
}

bool ImageView::show_image(const std::shared_ptr<const std::string>& bytes) {
    // Compares pointers, not contents. Holding on to the old bytes means their address cannot be
    // reused for a new body.
    if (bytes == bytes_) return !image_.isNull();
    bytes_ = bytes;
    // Cleared first, so null or unreadable bytes leave no earlier picture.
    image_ = QImage();
    if (bytes) {
        image_.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
    }
    update();
    return !image_.isNull();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize size = image_.size();
    // A 400 x 200 image in a 200 x 200 widget becomes 200 x 100 and is drawn from y 50.
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, image_);
}

}  // namespace brimlet::gui::http_tab
