#include "gui/websocket/ws_log_model.hpp"

#include "gui/widgets.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "util/unicode_case.hpp"

namespace brimlet::gui {

WsLogModel::WsLogModel(QObject* parent) : QAbstractListModel(parent) {}

int WsLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant WsLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const LogEntryLine& line = rows_[static_cast<std::size_t>(index.row())].line;
    if (role == Qt::DisplayRole) return to_qt(line.body);
    if (role == Qt::AccessibleTextRole) return to_qt(line.direction + " " + line.badge + " " + line.body);
    return {};
}

void WsLogModel::rebuild(const WebSocketView& view) {
    beginResetModel();
    rows_.clear();
    filter_ = view.log_filter;
    search_ = view.log_search;
    lowered_search_ = unicode_lower(search_);
    const std::uint64_t first = view.log_appended - view.message_log.size();
    for (std::size_t i = 0; i < view.message_log.size(); ++i) {
        const WsLogEntry& entry = view.message_log[i];
        if (ws_log_keeps(entry, filter_, lowered_search_)) rows_.push_back({first + i, log_entry_line(entry)});
    }
    followed_ = view.log_appended;
    endResetModel();
}

void WsLogModel::follow(const WebSocketView& view) {
    if (view.log_filter != filter_ || view.log_search != search_ || view.log_appended < followed_) return rebuild(view);
    const std::uint64_t first = view.log_appended - view.message_log.size();
    // Evicted or cleared entries leave from the front.
    std::size_t gone = 0;
    while (gone < rows_.size() && rows_[gone].number < first) ++gone;
    if (gone != 0) {
        beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(gone));
        endRemoveRows();
    }
    std::vector<Row> added;
    for (std::uint64_t number = std::max(followed_, first); number < view.log_appended; ++number) {
        const WsLogEntry& entry = view.message_log[static_cast<std::size_t>(number - first)];
        if (ws_log_keeps(entry, filter_, lowered_search_)) added.push_back({number, log_entry_line(entry)});
    }
    followed_ = view.log_appended;
    if (added.empty()) return;
    const int at = static_cast<int>(rows_.size());
    beginInsertRows({}, at, at + static_cast<int>(added.size()) - 1);
    for (Row& row : added) rows_.push_back(std::move(row));
    endInsertRows();
}

}  // namespace brimlet::gui
