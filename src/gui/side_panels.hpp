#pragma once

#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include "ui/views/collections_sidebar.hpp"

namespace brimlet::gui {

// The collections side panel: the collections it holds.
class CollectionsSidebarView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionsSidebarView(QWidget* parent = nullptr);
    void render(const CollectionsSidebar& sidebar);

private:
    QListWidget* collections_;
};

}  // namespace brimlet::gui
