/*
 * Turns the WebSocket view's log into list rows, with entries numbered by their place among all
 * ever logged. follow lines the text cache up with the log through track, removes departed rows
 * from the front and queues new kept entries in waiting_. Long texts are made on maker_, which
 * touches none of the model's containers and hands its results to take by a queued call on the
 * model's own thread. append_ready then turns the finished front of the queue into rows. A changed
 * filter or search goes through rebuild instead.
 */
#include "gui/websocket/ws_log_model.hpp"

#include "gui/widgets.hpp"
#include "protocols/websocket/ws_log.hpp"
#include "util/unicode_case.hpp"

namespace brimlet::gui {

namespace {

// Entries longer than this have their texts made on the thread.
constexpr std::size_t kMadeAside = 4096;

// Runs on the model's thread and on the maker's, so it must not touch the model. An empty body
// still splits into one empty line, so body_lines is never empty.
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

WsLogModel::WsLogModel(QObject* parent) : QAbstractListModel(parent) {
    // One thread: the texts come back in the order they were asked for.
    maker_.setMaxThreadCount(1);
}

WsLogModel::~WsLogModel() {
    // Texts not yet begun are not wanted any more; the one under way is waited for.
    maker_.clear();
}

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
    // With 10 entries appended and 4 held, the first is number 6. A cache covering 2 to 5, or one
    // starting after 6, starts over; one covering 2 to 7 only drops 2 to 5.
    const std::uint64_t first = view.log_appended - view.message_log.size();
    if (first >= texts_first_ + texts_.size() || first < texts_first_) {
        texts_.clear();
        texts_first_ = first;
    }
    while (texts_first_ < first) {
        texts_.pop_front();
        ++texts_first_;
    }
    // New slots are null, which means not made yet. From here on slot i belongs to message_log[i],
    // and both callers index by that.
    texts_.resize(static_cast<std::size_t>(view.log_appended - texts_first_));
    while (!waiting_.empty() && waiting_.front() < first) waiting_.pop_front();
}

void WsLogModel::rebuild(const WebSocketView& view) {
    beginResetModel();
    rows_.clear();
    waiting_.clear();
    filter_ = view.log_filter;
    search_ = view.log_search;
    lowered_search_ = unicode_lower(search_);
    track(view);
    // The user's own choice: the rows it keeps are all shown at once.
    for (std::size_t i = 0; i < view.message_log.size(); ++i) {
        const WsLogEntry& entry = view.message_log[i];
        if (!ws_log_keeps(entry, filter_, lowered_search_)) continue;
        auto& text = cached(texts_first_ + i);
        if (!text) text = make_row_text(entry);
        rows_.push_back({texts_first_ + i, text});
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
    std::vector<std::pair<std::uint64_t, WsLogEntry>> aside;
    // Entries that came and went between two calls are skipped: with followed_ at 10 and the log
    // starting at 15, the loop starts at 15. Starting at 10 would wrap the unsigned index below.
    for (std::uint64_t number = std::max(followed_, texts_first_); number < view.log_appended; ++number) {
        const WsLogEntry& entry = view.message_log[static_cast<std::size_t>(number - texts_first_)];
        if (!ws_log_keeps(entry, filter_, lowered_search_)) continue;
        auto& text = cached(number);
        if (!text && entry.data.size() > kMadeAside) {
            aside.emplace_back(number, entry);
        } else if (!text) {
            text = make_row_text(entry);
        }
        // Entries with finished texts queue too, so none overtakes a long one: if only 21 of 20,
        // 21 and 22 is still being made, 20 gets its row now and 22 waits.
        waiting_.push_back(number);
    }
    followed_ = view.log_appended;
    if (!aside.empty()) {
        maker_.start([this, aside = std::move(aside)] {
            Made made;
            made.reserve(aside.size());
            for (const auto& [number, entry] : aside) made.emplace_back(number, make_row_text(entry));
            QMetaObject::invokeMethod(this, [this, made = std::move(made)]() mutable { take(std::move(made)); },
                                      Qt::QueuedConnection);
        });
    }
    append_ready();
}

void WsLogModel::take(Made made) {
    for (auto& [number, text] : made) {
        // The log may have dropped the entry meanwhile, and its number then has no slot. Rows hold
        // their own share of a text, so replacing the slot leaves them intact.
        if (number >= texts_first_ && number < texts_first_ + texts_.size()) cached(number) = std::move(text);
    }
    append_ready();
}

void WsLogModel::append_ready() {
    std::size_t ready = 0;
    while (ready < waiting_.size() && cached(waiting_[ready])) ++ready;
    if (ready == 0) return;
    const int at = static_cast<int>(rows_.size());
    beginInsertRows({}, at, at + static_cast<int>(ready) - 1);
    for (std::size_t i = 0; i < ready; ++i) rows_.push_back({waiting_[i], cached(waiting_[i])});
    // Done before endInsertRows announces the rows, so a slot that reads kept() on that signal
    // counts no entry twice.
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(ready));
    endInsertRows();
}

}  // namespace brimlet::gui
