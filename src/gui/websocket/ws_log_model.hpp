#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QStringList>
#include <QThreadPool>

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
// The texts of large entries (a long JSON message is read whole to show its start) are made on a thread of their
// own while the window goes on; their rows follow in log order as the texts come back.
class WsLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit WsLogModel(QObject* parent = nullptr);
    ~WsLogModel() override;

    void follow(const WebSocketView& view);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const LogRowText& text(int row) const { return *rows_[static_cast<std::size_t>(row)].text; }
    // The entries the filter keeps: the rows and those whose texts are still being made.
    std::size_t kept() const { return rows_.size() + waiting_.size(); }
    // Whether every kept entry has its row.
    bool caught_up() const { return waiting_.empty(); }

private:
    struct Row {
        std::uint64_t number;  // the entry's number among all entries ever logged
        std::shared_ptr<const LogRowText> text;
    };
    using Made = std::vector<std::pair<std::uint64_t, std::shared_ptr<const LogRowText>>>;

    void rebuild(const WebSocketView& view);
    // Drops the texts of entries the log no longer holds and makes room for those added.
    void track(const WebSocketView& view);
    std::shared_ptr<const LogRowText>& cached(std::uint64_t number) {
        return texts_[static_cast<std::size_t>(number - texts_first_)];
    }
    // Texts made on the thread, kept for the entries still in the log.
    void take(Made made);
    // Rows for the waiting entries whose texts are there, in log order.
    void append_ready();

    std::deque<Row> rows_;
    std::deque<std::shared_ptr<const LogRowText>> texts_;  // by entry number, from texts_first_
    std::uint64_t texts_first_ = 0;
    std::deque<std::uint64_t> waiting_;  // kept entries past the last row, in order
    std::uint64_t followed_ = 0;         // entries numbered below this have been looked at
    LogFilter filter_ = LogFilter::All;
    std::string search_;
    std::string lowered_search_;
    QThreadPool maker_;  // last: its end waits for a text under way, while the model can still take it
};

}  // namespace brimlet::gui
