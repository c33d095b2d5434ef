#pragma once

#include <QLabel>
#include <QListWidget>
#include <QWidget>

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

}  // namespace brimlet::gui
