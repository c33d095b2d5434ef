#pragma once

// Measures of what a widget looks like on screen, read from its pixels: the colour it is filled with, how far its
// text stands out from that, how much two pictures differ.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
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

// The colour most pixels of the region have: what a label or a box stands on.
inline QColor dominant_color(const QImage& image, QRect region) {
    region &= image.rect();
    std::map<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) ++counts[image.pixel(x, y)];
    }
    const auto most = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// How a text drawn in the region reads, as the eye gets it: the contrast that the cores of its strokes (the
// strongest tenth of its pixels) reach against the background of their row, counting as the text's pixels those
// that stand out from it at all (1.2:1). Small text's anti-aliased strokes come out weaker than its colour, which
// this counts. 0 when nothing stands out.
template <typename RowBackground>
inline double text_contrast_by_row(const QImage& image, QRect region, RowBackground background_of_row) {
    region = region.intersected(image.rect());
    std::vector<double> seen;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const QColor background = background_of_row(y);
        for (int x = region.left(); x <= region.right(); ++x) {
            const double contrast = contrast_of(image.pixelColor(x, y), background);
            if (contrast > 1.2) seen.push_back(contrast);
        }
    }
    if (seen.empty()) return 0;
    std::ranges::sort(seen);
    return seen[seen.size() * 9 / 10];
}
// Against the background read at column `background_x` of each row, which the text leaves empty.
inline double text_contrast(const QImage& image, QRect region, int background_x) {
    const int x = std::clamp(background_x, 0, image.width() - 1);
    return text_contrast_by_row(image, region, [&](int y) { return image.pixelColor(x, y); });
}
// Against one background colour.
inline double text_contrast(const QImage& image, QRect region, const QColor& background) {
    return text_contrast_by_row(image, region, [&](int) { return background; });
}
// The part of a widget that shows in `root`'s picture, in root's coordinates: its rectangle clipped by every box
// around it (a scrolled area shows only what its viewport shows).
inline QRect visible_rect(const QWidget* widget, const QWidget* root) {
    QRect rect(widget->mapTo(root, QPoint(0, 0)), widget->size());
    for (const QWidget* at = widget->parentWidget(); at != nullptr && at != root; at = at->parentWidget()) {
        rect &= QRect(at->mapTo(root, QPoint(0, 0)), at->size());
    }
    return rect & root->rect();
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

// Whether the picture of a button is ringed by a dashed line: along its top edge, runs of the outline's colour
// alternate with gaps of the colour just inside. A solid outline, or none, has no such alternation.
inline bool dashed_outline(const QImage& picture) {
    if (picture.width() < 16 || picture.height() < 8) return false;
    int changes = 0;
    bool was_line = false;
    for (int x = 3; x < picture.width() - 3; ++x) {
        const bool line = contrast_of(picture.pixelColor(x, 0), picture.pixelColor(x, 2)) > 1.3;
        if (x > 3 && line != was_line) ++changes;
        was_line = line;
    }
    return changes >= 4;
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

// What a user sees of the controls of a window: each one whole (not squeezed under the size its content needs, not
// cut by the window's edge or by a box around it, unless it sits in a scrolled area the user can move) and none
// drawn over another. Returns one line per fault, empty when there is none. Widgets under `skip` (overlays such as
// the toasts) are left out.
inline bool is_control(const QWidget* widget) {
    if (qobject_cast<const QLabel*>(widget)) return !static_cast<const QLabel*>(widget)->text().trimmed().isEmpty();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

inline std::string describe(const QWidget* widget) {
    std::string name = widget->objectName().toStdString();
    if (name.empty()) name = widget->metaObject()->className();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) name += " \"" + label->text().left(30).toStdString() + '"';
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (!button->text().isEmpty()) name += " \"" + button->text().left(30).toStdString() + '"';
        else if (!button->accessibleName().isEmpty()) name += " \"" + button->accessibleName().toStdString() + '"';
    }
    return name;
}

// Whether the widget lies in the viewport of a scroll area below `root` (its content moves under the viewport).
inline const QWidget* scrolling_viewport(const QWidget* widget, const QWidget* root) {
    for (const QWidget* at = widget->parentWidget(); at != nullptr && at != root; at = at->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(at->parentWidget());
            area != nullptr && area->viewport() == at && !qobject_cast<const QAbstractItemView*>(area) &&
            !qobject_cast<const QPlainTextEdit*>(area)) {
            return at;
        }
    }
    return nullptr;
}

inline std::vector<std::string> layout_faults(QWidget* root, const std::vector<const QWidget*>& skip = {}) {
    struct Shown {
        const QWidget* widget;
        QRect rect;     // in root's coordinates
        QRect visible;  // the part not clipped away
    };
    std::vector<std::string> faults;
    std::vector<Shown> shown;
    const auto in_root = [root](const QWidget* widget) { return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size()); };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != root->window() || !is_control(widget)) continue;
        if (std::ranges::any_of(skip, [&](const QWidget* s) { return s == widget || s->isAncestorOf(widget); })) continue;
        // A picker's own line edit, a tab bar's scroll buttons, a spin box's parts belong to their control.
        const QWidget* parent = widget->parentWidget();
        if (parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QTabBar*>(parent))) continue;
        const QRect rect = in_root(widget);
        const QWidget* viewport = scrolling_viewport(widget, root);
        QRect clip = root->rect();
        for (const QWidget* at = widget->parentWidget(); at != nullptr && at != root; at = at->parentWidget()) {
            clip &= in_root(at);
            if (at == viewport) break;
        }
        const std::string name = describe(widget);
        if (!viewport && !clip.contains(rect)) {
            faults.push_back(name + " is cut: " + std::to_string(rect.width()) + "x" + std::to_string(rect.height()) +
                             " at " + std::to_string(rect.x()) + "," + std::to_string(rect.y()) + ", visible " +
                             std::to_string((rect & clip).width()) + "x" + std::to_string((rect & clip).height()));
        }
        const QSize least = widget->minimumSizeHint();
        QSize needed = least;
        if (qobject_cast<const QAbstractButton*>(widget)) needed = widget->sizeHint();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->wordWrap() || label->hasHeightForWidth()) {
                needed = QSize(0, label->heightForWidth(widget->width()));
            } else {
                needed = label->sizeHint();
            }
        }
        if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget)) {
            needed.setWidth(std::min(needed.width(), 40));
        }
        // Lists and editors scroll their own content; they need room for a few lines.
        if (qobject_cast<const QAbstractScrollArea*>(widget)) needed = QSize(40, 40);
        if (widget->width() < needed.width() || widget->height() < needed.height()) {
            faults.push_back(name + " is squeezed to " + std::to_string(widget->width()) + "x" +
                             std::to_string(widget->height()) + " (needs " + std::to_string(needed.width()) + "x" +
                             std::to_string(needed.height()) + ")");
        }
        shown.push_back({widget, rect, rect & clip});
    }
    // A page or a list scrolls up and down where the room runs short, never sideways: a control off to the side is
    // one the user does not know to look for. (Editors keep long lines whole and may.)
    for (const QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisible() || qobject_cast<const QPlainTextEdit*>(area)) continue;
        if (area->horizontalScrollBar()->isVisible()) faults.push_back(describe(area) + " scrolls sideways");
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget)) continue;
            const QRect common = a.visible & b.visible;
            if (common.width() > 1 && common.height() > 1) {
                faults.push_back(describe(a.widget) + " and " + describe(b.widget) + " overlap");
            }
        }
    }
    return faults;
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

// Whether the label's whole text shows: laid out at word boundaries in the label's room it fits that room, and the
// label itself shows whole.
inline ::testing::AssertionResult whole_text_shows(QLabel* label) {
    if (auto shown = wholly_visible(label); !shown) return shown;
    const QRect room = label->contentsRect();
    const QRect needed = QFontMetrics(label->font()).boundingRect(room, Qt::TextWordWrap, label->text());
    if (needed.width() > room.width() || needed.height() > room.height()) {
        return ::testing::AssertionFailure() << "the text needs " << needed.width() << "x" << needed.height() << " of "
                                             << room.width() << "x" << room.height();
    }
    return ::testing::AssertionSuccess();
}

// What a picture of a widget shows in a theme: the theme's window colour (dark or light) on a good part of it, and
// every label with text that lies in the picture has its text drawn there, standing out from what it stands on.
// Labels under `skip` are left out.
inline ::testing::AssertionResult shows_in_theme(QWidget& widget, bool dark, const std::vector<const QWidget*>& skip = {}) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return ::testing::AssertionFailure() << "nothing was drawn";
    const QColor window = widget.palette().color(QPalette::Window);
    if (dark ? window.lightness() >= 80 : window.lightness() <= 180) {
        return ::testing::AssertionFailure() << "the window colour reads " << window.lightness() << " in the "
                                             << (dark ? "dark" : "light") << " theme";
    }
    long on_ground = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) on_ground += contrast_of(image.pixelColor(x, y), window) < 1.1 ? 1 : 0;
    }
    const double share = static_cast<double>(on_ground) / (static_cast<double>(image.width()) * image.height());
    if (share < 0.1) return ::testing::AssertionFailure() << "the window colour covers " << share << " of the picture";
    int labels = 0;
    for (QLabel* label : widget.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&widget) || label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText) {
            continue;
        }
        if (std::ranges::any_of(skip, [&](const QWidget* s) { return s == label || s->isAncestorOf(label); })) continue;
        const QRect shown = visible_rect(label, &widget).intersected(label->contentsRect().translated(label->mapTo(&widget, QPoint())));
        if (shown.width() < 4 || shown.height() < 4) continue;
        ++labels;
        const double contrast = strongest_contrast(image, shown, dominant_color(image, shown));
        if (contrast < 1.5) {
            return ::testing::AssertionFailure() << describe(label) << " shows no text (contrast " << contrast << " at "
                                                 << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                                 << shown.height() << " on " << dominant_color(image, shown).name().toStdString()
                                                 << ")";
        }
    }
    if (labels == 0) return ::testing::AssertionFailure() << "no label shows";
    return ::testing::AssertionSuccess();
}

}  // namespace brimlet::test
