/*
 * Paints the logo onto a transparent pixmap in three layers: a rounded square as a mask, a
 * gradient kept only inside that mask, and white arrows on top. All lengths are fractions of the
 * requested size, so the drawing scales as a whole.
 */
#include "gui/http_tab/logo.hpp"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "gui/kit/painting_threads.hpp"

namespace brimlet::gui::http_tab {

QPixmap logo_pixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor(51, 128, 204));
    fill.setColorAt(1, QColor(51, 179, 77));
    QPainterPath shape;
    shape.addRoundedRect(box, size * 0.2, size * 0.2);
    // Black serves only as a mask: its coverage, soft edges included, is what the next fill keeps.
    painter.fillPath(shape, Qt::black);
    // SourceIn multiplies the gradient by the alpha already there, so the corners stay
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // In bands, so that the first window's logo starts no painting threads.
    for (int top = 0; top < size; top += rows_filled_on_one_thread) {
        // The last band takes only the rows left over. The gradient is fixed to the box, not to
        // the band, so no seams appear.
        painter.fillRect(QRect(0, top, size, std::min(rows_filled_on_one_thread, size - top)), fill);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Two arrows, out and back: a request and its response.
    QPen pen(Qt::white, size * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const double left = size * 0.28;
    const double right = size * 0.72;
    const double upper = size * 0.4;
    const double lower = size * 0.62;
    // At size 100 the upper arrow runs from x 28 to 72 at y 40, and its head strokes start at (64,
    // 32) and (64, 48).
    const double head = size * 0.08;
    painter.drawLine(QPointF(left, upper), QPointF(right, upper));
    painter.drawLine(QPointF(right - head, upper - head), QPointF(right, upper));
    painter.drawLine(QPointF(right - head, upper + head), QPointF(right, upper));
    painter.drawLine(QPointF(right, lower), QPointF(left, lower));
    painter.drawLine(QPointF(left + head, lower - head), QPointF(left, lower));
    painter.drawLine(QPointF(left + head, lower + head), QPointF(left, lower));
    return pixmap;
}

}  // namespace brimlet::gui::http_tab
