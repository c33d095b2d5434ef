/*
 * Builds Qt box layouts from lists of items, so that rows and columns can be written as nested
 * calls. row and column both go through box, which sets margins and spacing before add_items
 * appends the items in their given order.
 */
#include "gui/kit/layout.hpp"

namespace brimlet::gui {

namespace {

template <class Box>
Box* box(QWidget* owner, int spacing, std::initializer_list<LayoutItem> items, QMargins margins) {
    auto* layout = new Box(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    add_items(layout, items);
    return layout;
}

}  // namespace

LayoutItem stretch(int factor) {
    // The cast picks the widget constructor, since a bare nullptr would fit the layout one as
    // well.
    LayoutItem item(static_cast<QWidget*>(nullptr), factor);
    item.blank = true;
    return item;
}

void add_items(QBoxLayout* layout, std::initializer_list<LayoutItem> items) {
    for (const LayoutItem& item : items) {
        // Tested first, as a blank item has neither a widget nor a layout to add.
        if (item.blank) {
            layout->addStretch(item.stretch);
        } else if (item.layout) {
            layout->addLayout(item.layout, item.stretch);
        } else {
            layout->addWidget(item.widget, item.stretch, item.alignment);
        }
    }
}

QHBoxLayout* row(QWidget* owner, int spacing, std::initializer_list<LayoutItem> items, QMargins margins) {
    return box<QHBoxLayout>(owner, spacing, items, margins);
}

QVBoxLayout* column(QWidget* owner, int spacing, std::initializer_list<LayoutItem> items, QMargins margins) {
    return box<QVBoxLayout>(owner, spacing, items, margins);
}

}  // namespace brimlet::gui
