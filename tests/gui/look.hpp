#pragma once

// Measures of what a widget looks like on screen, read from its pixels: the colour it is filled with, how far its
// text stands out from that, how much two pictures differ.

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/views/common/view_contrast.hpp"

namespace brimlet::test {

inline ViewColor pixel_color(const QColor& color) {
    return {static_cast<float>(color.redF()), static_cast<float>(color.greenF()), static_cast<float>(color.blueF()), 1};
}

inline double contrast_of(const QColor& first, const QColor& second) {
    return contrast_ratio(pixel_color(first), pixel_color(second));
}

// The widget as it shows on screen: grabbed through its parent, so that what shows through a transparent widget
// (the window behind a flat button) is in the picture too.
inline QImage picture_of(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    const QPixmap pixmap = parent ? parent->grab(widget->geometry()) : widget->grab();
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// The strongest contrast of any pixel in the region against the background: for a text, the contrast of its
// strokes' cores, where anti-aliasing does not blend them with the background.
inline double strongest_contrast(const QImage& image, QRect region, const QColor& background) {
    region = region.intersected(image.rect());
    double strongest = 1.0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            strongest = std::max(strongest, contrast_of(image.pixelColor(x, y), background));
        }
    }
    return strongest;
}

// What a button looks like: its fill (read inside its left padding, at mid height) and how far its content stands
// out from the fill.
struct ButtonLook {
    QColor fill;
    double content_contrast = 1.0;
};

inline ButtonLook look_of_button(QWidget* button) {
    const QImage image = picture_of(button);
    ButtonLook look;
    look.fill = image.pixelColor(5, image.height() / 2);
    look.content_contrast = strongest_contrast(image, image.rect().adjusted(8, 4, -8, -4), look.fill);
    return look;
}

// The share of pixels (0 to 1) whose channels differ by more than `tolerance` between two pictures of one size.
inline double differing_share(const QImage& first, const QImage& second, int tolerance = 24) {
    if (first.size() != second.size()) return 1.0;
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* row_a = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* row_b = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(row_a[x]) - qRed(row_b[x])), std::abs(qGreen(row_a[x]) - qGreen(row_b[x])),
                                    std::abs(qBlue(row_a[x]) - qBlue(row_b[x]))});
            if (d > tolerance) ++differing;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

// The whole widget shows: nothing of it cut off by the window's edge or by a parent that scrolls or clips it.
inline ::testing::AssertionResult wholly_visible(QWidget* widget) {
    if (widget == nullptr || !widget->isVisible()) return ::testing::AssertionFailure() << "not shown";
    const QRect shown = widget->visibleRegion().boundingRect();
    if (shown != widget->rect()) {
        return ::testing::AssertionFailure() << widget->objectName().toStdString() << " shows " << shown.width() << "x"
                                             << shown.height() << " of " << widget->width() << "x" << widget->height();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace brimlet::test
