#include "gui/websocket/ws_log_model.hpp"

#include "gui/widgets.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "util/unicode_case.hpp"

namespace brimlet::gui {

namespace {

std::shared_ptr<const LogRowText> make_row_text(const WsLogEntry& entry) {
    const LogEntryLine line = log_entry_line(entry);
    auto text = std::make_shared<LogRowText>();
    text->direction = to_qt(line.direction);
    text->direction_color = line.direction_color;
    text->badge = to_qt(line.badge);
    text->badge_color = line.badge_color;
    text->body = to_qt(line.body);
    text->body_lines = text->body.split(QLatin1Char('\n'));
    text->info = to_qt(line.info);
    return text;
}

}  // namespace

WsLogModel::WsLogModel(QObject* parent) : QAbstractListModel(parent) {}

int WsLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant WsLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const LogRowText& row = *rows_[static_cast<std::size_t>(index.row())].text;
    if (role == Qt::DisplayRole) return row.body;
    if (role == Qt::AccessibleTextRole) return row.direction + QLatin1Char(' ') + row.badge + QLatin1Char(' ') + row.body;
    return {};
}

void WsLogModel::track(const WebSocketView& view) {
    const std::uint64_t first = view.log_appended - view.message_log.size();
    if (first >= texts_first_ + texts_.size() || first < texts_first_) {
        texts_.clear();
        texts_first_ = first;
    }
    while (texts_first_ < first) {
        texts_.pop_front();
        ++texts_first_;
    }
    texts_.resize(static_cast<std::size_t>(view.log_appended - texts_first_));
}

std::shared_ptr<const LogRowText> WsLogModel::text_of(const WebSocketView& view, std::uint64_t number) {
    auto& text = texts_[static_cast<std::size_t>(number - texts_first_)];
    if (!text) text = make_row_text(view.message_log[static_cast<std::size_t>(number - texts_first_)]);
    return text;
}

void WsLogModel::rebuild(const WebSocketView& view) {
    beginResetModel();
    rows_.clear();
    filter_ = view.log_filter;
    search_ = view.log_search;
    lowered_search_ = unicode_lower(search_);
    track(view);
    for (std::size_t i = 0; i < view.message_log.size(); ++i) {
        if (ws_log_keeps(view.message_log[i], filter_, lowered_search_)) {
            rows_.push_back({texts_first_ + i, text_of(view, texts_first_ + i)});
        }
    }
    followed_ = view.log_appended;
    endResetModel();
}

void WsLogModel::follow(const WebSocketView& view) {
    if (view.log_filter != filter_ || view.log_search != search_ || view.log_appended < followed_) return rebuild(view);
    track(view);
    // Evicted or cleared entries leave from the front.
    std::size_t gone = 0;
    while (gone < rows_.size() && rows_[gone].number < texts_first_) ++gone;
    if (gone != 0) {
        beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(gone));
        endRemoveRows();
    }
    std::vector<Row> added;
    for (std::uint64_t number = std::max(followed_, texts_first_); number < view.log_appended; ++number) {
        if (ws_log_keeps(view.message_log[static_cast<std::size_t>(number - texts_first_)], filter_, lowered_search_)) {
            added.push_back({number, text_of(view, number)});
        }
    }
    followed_ = view.log_appended;
    if (added.empty()) return;
    const int at = static_cast<int>(rows_.size());
    beginInsertRows({}, at, at + static_cast<int>(added.size()) - 1);
    for (Row& row : added) rows_.push_back(std::move(row));
    endInsertRows();
}

}  // namespace brimlet::gui
