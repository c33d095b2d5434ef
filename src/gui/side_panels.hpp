#pragma once

#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include "ui/views/collections_sidebar.hpp"
#include "ui/views/history_panel.hpp"

namespace brimlet::gui {

// The history side panel: the rows it holds, newest first.
class HistoryPanelView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPanelView(QWidget* parent = nullptr);
    void render(const HistoryPanel& panel);

private:
    QListWidget* entries_;
};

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
