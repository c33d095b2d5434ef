/*
 * Lays out items in lines that wrap at the available width. One routine, arrange(), does both the
 * measuring for heightForWidth() and the placing for setGeometry(), so the height promised to the
 * parent matches what is then used. Items that report themselves empty, such as hidden widgets,
 * take neither room nor spacing in the measurements or the placing.
 */
#include "gui/flow_layout.hpp"

#include <algorithm>

#include <QWidget>

namespace brimlet::gui {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {}

// The layout owns the items it still holds; one given out by takeAt() has left the list and
// belongs to the caller.
FlowLayout::~FlowLayout() {
    for (QLayoutItem* item : items_) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }
int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }
bool FlowLayout::hasHeightForWidth() const { return true; }
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// As wide as the widest single item, because items can wrap until each has a line to itself.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// The size of everything on one line, with spacing only between shown items: widths 40 and 30 at
// spacing 5 give 75.
QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (shown++ > 0 ? spacing_ : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QMargins margins = contentsMargins();
    int y = area.y();
    std::vector<QLayoutItem*> line;
    int line_width = 0;
    int line_height = 0;

    auto finish_line = [&] {
        if (line.empty()) return;
        if (apply) {
            int x = area.x();
            for (QLayoutItem* item : line) {
                const QSize hint = item->sizeHint();
                item->setGeometry(QRect(QPoint(x, y + (line_height - hint.height()) / 2), hint));
                x += hint.width() + spacing_;
            }
        }
        y += line_height + spacing_;
        line.clear();
        line_width = 0;
        line_height = 0;
    };

    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        const int needed = line.empty() ? hint.width() : line_width + spacing_ + hint.width();
        // In a width of 100 with spacing 5, items of 40, 40 and 30 need 40, 85, then 120, so the
        // third starts a new line. An empty line is not broken, so an item wider than the area
        // still gets placed.
        if (!line.empty() && needed > area.width()) finish_line();
        line_width = line.empty() ? hint.width() : line_width + spacing_ + hint.width();
        line_height = std::max(line_height, hint.height());
        line.push_back(item);
    }
    // The last line has no following item to close it.
    finish_line();
    // Takes off the spacing added after the last line. With margins of 4, spacing 6 and two lines
    // of 20, y goes from 4 to 56, giving 50 used and 54 with the bottom margin.
    const int used = y > area.y() ? y - spacing_ - rect.y() : 0;
    return used + margins.bottom();
}

}  // namespace brimlet::gui
