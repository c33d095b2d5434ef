#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include <QAbstractListModel>

#include "ui/views/websocket_view_model.hpp"

namespace brimlet::gui {

// The kept entries of the WebSocket log as list rows. Following the log only adds the new entries and drops those
// the cap or a clear removed; a new filter or search text rebuilds the rows.
class WsLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LineRole = Qt::UserRole + 1 };
    explicit WsLogModel(QObject* parent = nullptr);

    void follow(const WebSocketView& view);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const LogEntryLine& line(int row) const { return rows_[static_cast<std::size_t>(row)].line; }

private:
    struct Row {
        std::uint64_t number;  // the entry's number among all entries ever logged
        LogEntryLine line;
    };
    void rebuild(const WebSocketView& view);

    std::deque<Row> rows_;
    std::uint64_t followed_ = 0;  // entries numbered below this have been looked at
    LogFilter filter_ = LogFilter::All;
    std::string search_;
    std::string lowered_search_;
};

}  // namespace brimlet::gui
