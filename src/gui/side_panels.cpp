#include "gui/side_panels.hpp"

#include <QVBoxLayout>

#include "gui/widgets.hpp"

namespace brimlet::gui {

namespace {

QListWidget* titled_list(QWidget* panel, const QString& title) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    auto* heading = new QLabel(title, panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* list = new QListWidget(panel);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    column->addWidget(list, 1);
    return list;
}

void set_rows(QListWidget* list, const QStringList& rows) {
    QStringList current;
    for (int i = 0; i < list->count(); ++i) current << list->item(i)->text();
    if (current == rows) return;
    list->clear();
    list->addItems(rows);
}

}  // namespace

HistoryPanelView::HistoryPanelView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("historyPanel"));
    entries_ = titled_list(this, QStringLiteral("History"));
}

void HistoryPanelView::render(const HistoryPanel& panel) {
    QStringList rows;
    for (const auto& entry : panel.entries) rows << to_qt(entry.method) + QLatin1Char(' ') + to_qt(entry.url);
    set_rows(entries_, rows);
}

}  // namespace brimlet::gui
