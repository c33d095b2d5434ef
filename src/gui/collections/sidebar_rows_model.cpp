/*
 * Serves the sidebar's visible rows as a flat list and updates that list in place. set_rows()
 * matches the new list against the held one from both ends, then announces a removal and an
 * insertion for the middle, so a view can keep its state for rows outside it. Lookups go through
 * row_at(), which answers a row out of range with null.
 */
#include "gui/collections/sidebar_rows_model.hpp"

#include "gui/widgets.hpp"

namespace brimlet::gui {

int SidebarRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SidebarRowsModel::data(const QModelIndex& index, int role) const {
    const SidebarRow* row = row_at(index.row());
    if (!row) return {};
    if (role == Qt::DisplayRole) return to_qt(row->text);
    if (role == Qt::ToolTipRole) {
        if (auto tip = sidebar_row_tooltip(*row)) return to_qt(*tip);
    }
    return {};
}

// The pointer leads into rows_, so it holds only until the next set_rows(). The -1 of an invalid
// index gives null.
const SidebarRow* SidebarRowsModel::row_at(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

void SidebarRowsModel::set_rows(std::vector<SidebarRow> rows) {
    const std::size_t old_size = rows_.size();
    const std::size_t new_size = rows.size();
    std::size_t head = 0;
    while (head < old_size && head < new_size && same_sidebar_row(rows_[head], rows[head])) ++head;
    std::size_t tail = 0;
    // The bounds leave out the head, so no row counts in both, even when the lists are equal.
    while (tail < old_size - head && tail < new_size - head &&
           same_sidebar_row(rows_[old_size - 1 - tail], rows[new_size - 1 - tail])) {
        ++tail;
    }

    // Rows that stay and changed are reported in one range.
    std::optional<std::size_t> first_changed;
    std::size_t last_changed = 0;
    auto note_change = [&](std::size_t new_row) {
        if (!first_changed) first_changed = new_row;
        last_changed = new_row;
    };
    for (std::size_t i = 0; i < head; ++i) {
        if (!(rows_[i] == rows[i])) note_change(i);
    }
    for (std::size_t i = 0; i < tail; ++i) {
        if (!(rows_[old_size - 1 - i] == rows[new_size - 1 - i])) note_change(new_size - 1 - i);
    }

    // With 5 old rows, 7 new ones, a head of 2 and a tail of 3, nothing is removed and 2 rows go
    // in, as rows 2 and 3.
    const std::size_t removed = old_size - head - tail;
    const std::size_t inserted = new_size - head - tail;
    if (removed > 0) {
        beginRemoveRows({}, static_cast<int>(head), static_cast<int>(head + removed - 1));
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(head),
                    rows_.begin() + static_cast<std::ptrdiff_t>(head + removed));
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, static_cast<int>(head), static_cast<int>(head + inserted - 1));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(head),
                     std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(head)),
                     std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(head + inserted)));
        endInsertRows();
    }
    if (first_changed) {
        for (std::size_t i = *first_changed; i <= last_changed; ++i) {
            // Inserted rows are already in rows_ and their sources moved from, so they are passed
            // over here.
            if (i < head || i >= head + inserted) rows_[i] = std::move(rows[i]);
        }
        Q_EMIT dataChanged(index(static_cast<int>(*first_changed)), index(static_cast<int>(last_changed)));
    }
}

}  // namespace brimlet::gui
