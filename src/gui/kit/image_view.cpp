/*
 * Decodes a shared buffer once and paints the image centred, at the largest size that keeps its
 * proportions.
 */
#include "gui/kit/image_view.hpp"

#include <QPainter>

namespace brimlet::gui {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("responseImage"));
    setMinimumSize(50, 50);
}

bool ImageView::show_image(const std::shared_ptr<const std::string>& bytes) {
    // Compares the pointers, not the contents: the same buffer is not decoded again, while equal
    // bytes in another buffer are.
    if (bytes == bytes_) return !image_.isNull();
    bytes_ = bytes;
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
    // A 200x100 image in a 100x100 widget becomes 100x50 and starts at y 25.
    QSize size = image_.size();
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, image_);
}

}  // namespace brimlet::gui
