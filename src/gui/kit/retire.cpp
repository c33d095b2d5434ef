#include "gui/kit/retire.hpp"

namespace brimlet::gui {

void retire_widget(QWidget* widget) {
    if (widget == nullptr) return;
    // Silent from now on: losing focus on the way out would otherwise send edits of a form that is gone.
    widget->blockSignals(true);
    for (QObject* inner : widget->findChildren<QObject*>()) inner->blockSignals(true);
    widget->hide();
    // Out of the window's tree (and so out of its layout) at once, deleted when the event loop next turns.
    widget->setParent(nullptr);
    widget->deleteLater();
}

void retire_layout_items(QLayout* layout, int from) {
    while (layout->count() > from) {
        QLayoutItem* item = layout->takeAt(from);
        if (QWidget* widget = item->widget()) {
            retire_widget(widget);
        } else if (QLayout* inner = item->layout()) {
            retire_layout_items(inner);
        }
        delete item;
    }
}

}  // namespace brimlet::gui
