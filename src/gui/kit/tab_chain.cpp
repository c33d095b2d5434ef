#include "gui/kit/tab_chain.hpp"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>

namespace brimlet::gui {

namespace {

// A grid's or a form's items as they read, row by row; any other layout's as they were added.
std::vector<QLayoutItem*> items_in_reading_order(QLayout* layout) {
    struct Placed {
        int row = 0;
        int column = 0;
        QLayoutItem* item = nullptr;
    };
    std::vector<Placed> placed;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    auto* form = qobject_cast<QFormLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        Placed at{0, i, layout->itemAt(i)};
        if (grid != nullptr) {
            int row_span = 0;
            int column_span = 0;
            grid->getItemPosition(i, &at.row, &at.column, &row_span, &column_span);
        } else if (form != nullptr) {
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &at.row, &role);
            at.column = static_cast<int>(role);
        }
        placed.push_back(at);
    }
    std::ranges::stable_sort(placed, [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<QLayoutItem*> items;
    for (const Placed& at : placed) items.push_back(at.item);
    return items;
}

void add_laid_out(QLayout* layout, std::vector<QWidget*>& children) {
    for (QLayoutItem* item : items_in_reading_order(layout)) {
        if (QWidget* widget = item->widget()) {
            children.push_back(widget);
        } else if (QLayout* inner = item->layout()) {
            add_laid_out(inner, children);
        }
    }
}

// The widget's own children (no windows of their own) in the order they are laid out; those outside any layout
// follow in the order they were made.
std::vector<QWidget*> children_in_layout_order(QWidget* widget) {
    std::vector<QWidget*> ordered;
    if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
        for (int i = 0; i < splitter->count(); ++i) ordered.push_back(splitter->widget(i));
    } else if (QLayout* layout = widget->layout()) {
        add_laid_out(layout, ordered);
    }
    std::erase_if(ordered, [widget](QWidget* child) { return child == nullptr || child->parentWidget() != widget; });
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && std::ranges::find(ordered, child) == ordered.end()) ordered.push_back(child);
    }
    std::erase_if(ordered, [](QWidget* child) { return child->isWindow(); });
    return ordered;
}

// Where Tab may stop: as Qt's own chain decides, a shown and enabled control that takes Tab and hands the
// keyboard to no other widget.
bool takes_tab(const QWidget* widget, const QWidget* window) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->focusProxy() == nullptr &&
           widget->isEnabled() && widget->isVisibleTo(window);
}

void walk(QWidget* widget, std::vector<QWidget*>& order) {
    order.push_back(widget);
    for (QWidget* child : children_in_layout_order(widget)) walk(child, order);
}

}  // namespace

QWidget* next_in_tab_chain(QWidget* window, QWidget* from, bool forward) {
    std::vector<QWidget*> order;
    walk(window, order);
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    // The widget that had the keyboard, or the nearest widget around it that the walk passed.
    std::ptrdiff_t at = -1;
    for (QWidget* widget = from; widget != nullptr && at < 0; widget = widget->parentWidget()) {
        if (const auto found = std::ranges::find(order, widget); found != order.end()) at = found - order.begin();
        if (widget == window) break;
    }
    if (at < 0) at = forward ? 0 : count;
    // Going back from a container starts before it; going on starts with what it holds.
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        const std::ptrdiff_t index = ((forward ? at + step : at - step) % count + count) % count;
        QWidget* candidate = order[static_cast<std::size_t>(index)];
        if (candidate != from && takes_tab(candidate, window)) return candidate;
    }
    return nullptr;
}

bool move_along_tab_chain(QWidget* window, bool forward) {
    QWidget* next = next_in_tab_chain(window, QApplication::focusWidget(), forward);
    if (next == nullptr) return false;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A control in a scrolled area comes into view, as Qt's own Tab brings it.
    for (QWidget* around = next->parentWidget(); around != nullptr && around != window; around = around->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(around); area != nullptr && area->widget() != nullptr) {
            area->ensureWidgetVisible(next);
        }
    }
    return true;
}

void keeping_keyboard(QWidget* list, const std::function<void()>& act) {
    const QPointer<QWidget> had = list->hasFocus() ? list : nullptr;
    act();
    if (had && had->isVisible() && !had->hasFocus()) had->setFocus(Qt::OtherFocusReason);
}

}  // namespace brimlet::gui
