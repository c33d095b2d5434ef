#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <QAbstractListModel>
#include <QStringList>

#include "ui/views/websocket_view_model.hpp"

namespace brimlet::gui {

// One log entry as the list shows it, made once per entry: painting and filtering read it and convert nothing.
struct LogRowText {
    QString direction;
    ViewColor direction_color;
    QString badge;
    ViewColor badge_color;
    QString body;
    QStringList body_lines;
    QString info;
};

// The kept entries of the WebSocket log as list rows. Following the log only adds the new entries and drops those
// the cap or a clear removed; a new filter or search text picks the rows again from the texts already made.
class WsLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit WsLogModel(QObject* parent = nullptr);

    void follow(const WebSocketView& view);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const LogRowText& text(int row) const { return *rows_[static_cast<std::size_t>(row)].text; }

private:
    struct Row {
        std::uint64_t number;  // the entry's number among all entries ever logged
        std::shared_ptr<const LogRowText> text;
    };
    void rebuild(const WebSocketView& view);
    // The entry's text, made on first need and kept while the entry is in the log.
    std::shared_ptr<const LogRowText> text_of(const WebSocketView& view, std::uint64_t number);
    // Drops the texts of entries the log no longer holds and makes room for those added.
    void track(const WebSocketView& view);

    std::deque<Row> rows_;
    std::deque<std::shared_ptr<const LogRowText>> texts_;  // by entry number, from texts_first_
    std::uint64_t texts_first_ = 0;
    std::uint64_t followed_ = 0;  // entries numbered below this have been looked at
    LogFilter filter_ = LogFilter::All;
    std::string search_;
    std::string lowered_search_;
};

}  // namespace brimlet::gui
