/*
 * Shows the names of the collections under a bold heading, in a list that takes neither selection
 * nor focus. The constructor builds both once; each render turns the collections it is given into
 * rows and leaves the rest to set_rows.
 */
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
    // An equal list is left untouched, which spares it a rebuild on each render. Order counts too:
    // "a, b" against "b, a" is a difference and refills the whole list.
    if (current == rows) return;
    list->clear();
    list->addItems(rows);
}

}  // namespace

CollectionsSidebarView::CollectionsSidebarView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("collectionsSidebar"));
    collections_ = titled_list(this, QStringLiteral("Collections"));
}

void CollectionsSidebarView::render(const CollectionsSidebar& sidebar) {
    QStringList rows;
    for (const auto& collection : sidebar.collections) rows << to_qt(collection.name);
    set_rows(collections_, rows);
}

}  // namespace brimlet::gui
