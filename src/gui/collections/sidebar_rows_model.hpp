#pragma once

#include <vector>

#include <QAbstractListModel>

#include "ui/views/collections_sidebar_view_model.hpp"

namespace brimlet::gui {

// The visible rows of the collections tree for a list view. A new list changes only what differs: the rows
// between an unchanged head and tail are removed and inserted, rows that stayed but changed are reported, so
// opening one folder costs the rows it shows, not the whole tree.
class SidebarRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void set_rows(std::vector<SidebarRow> rows);
    const std::vector<SidebarRow>& rows() const { return rows_; }
    const SidebarRow* row_at(int row) const;

private:
    std::vector<SidebarRow> rows_;
};

}  // namespace brimlet::gui
