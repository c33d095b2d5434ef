#pragma once

#include <QStackedWidget>

namespace brimlet::gui {

// The page in `slot`, made by `make` and added to `stack` the first time it is asked for: most sessions never
// open most pages, and start-up pays for none of them.
template <class Page, class Make>
Page* page_on_first_use(Page*& slot, QStackedWidget* stack, Make&& make) {
    if (slot == nullptr) {
        slot = make();
        stack->addWidget(slot);
    }
    return slot;
}

}  // namespace brimlet::gui
