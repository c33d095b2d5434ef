#include "gui/app_host.hpp"

#include <chrono>

#include <QEvent>
#include <QMetaObject>

#include "gui/theme.hpp"
#include "ui/app_update.hpp"
#include "ui/subscriptions.hpp"
#include "util/log.hpp"
#include "ui/message.hpp"

namespace brimlet::gui {

namespace {

// The storage of a batch of deliveries, kept from one flush to the next (only the UI thread flushes): a flood's
// batches are large, and memory newly taken from the system for each of them costs a page fault per page.
std::vector<runtime::Delivery<Message>>& spare_batch() {
    static std::vector<runtime::Delivery<Message>> spare;
    return spare;
}

}  // namespace

AppHost::AppHost(std::unique_ptr<runtime::Runtime> runtime, AppState state, AppServices services, QObject* parent)
    : QObject(parent),
      state_(std::move(state)),
      services_(std::move(services)),
      inbox_(std::make_shared<Inbox>()),
      runtime_(std::move(runtime)) {
    // The theme goes on before the widgets exist, so that none has to be polished again for it.
    if (!theme_applied(state_.dark_mode)) apply_theme(state_.dark_mode);
    Emit send = [this](Message message) { dispatch(std::move(message)); };
    window_ = std::make_unique<MainWindow>(send);
    shortcuts_ = std::make_unique<ShortcutFilter>(window_.get(), send);
    window_->installEventFilter(this);
    refresh();
}

bool AppHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close) close_websocket_session();
    return QObject::eventFilter(watched, event);
}

void AppHost::close_websocket_session() {
    // The writer sends the close frame on the runtime; the runtime must not stop before it has (see ~AppHost).
    std::shared_ptr<WsTaskSlot> writer = services_.websocket.writer;
    dispatch(Message(message::WebSocket{ws_msg::WindowClosing{}}));
    if (!writer) return;
    std::lock_guard lock(writer->mutex);
    closing_writer_ = writer->handle;
}

AppHost::~AppHost() {
    // The window has gone by now, so this wait blocks nothing the user sees. Bounded: a peer that never answers the
    // close costs the exit at most this long.
    if (closing_writer_) (void)closing_writer_->wait_finished(std::chrono::seconds(2));
    runtime::stop_all_subscriptions(subscriptions_);
    finish_history_recordings(services_.history_recorder);
    runtime_.reset();
}

runtime::UiSink<Message> AppHost::sink() {
    return [this, inbox = inbox_](runtime::Delivery<Message> delivery) {
        bool first = false;
        {
            std::lock_guard lock(inbox->mutex);
            first = inbox->items.empty();
            inbox->items.push_back(std::move(delivery));
        }
        if (first) QMetaObject::invokeMethod(this, [this] { flush_inbox(); }, Qt::QueuedConnection);
    };
}

void AppHost::flush_inbox() {
    if (updating_) {
        QMetaObject::invokeMethod(this, [this] { flush_inbox(); }, Qt::QueuedConnection);
        return;
    }
    // A time budget per turn keeps input and painting responsive under a flood; the rest waits for the next turn.
    constexpr auto budget = std::chrono::milliseconds(12);
    const auto started = std::chrono::steady_clock::now();
    std::vector<runtime::Delivery<Message>> taken = std::move(spare_batch());
    taken.clear();
    {
        std::lock_guard lock(inbox_->mutex);
        taken.swap(inbox_->items);  // the inbox goes on in the spare storage
    }
    const auto keep_storage = [&taken] {
        taken.clear();
        spare_batch() = std::move(taken);
    };
    if (taken.empty()) return keep_storage();
    updating_ = true;
    std::size_t applied = 0;
    for (; applied < taken.size(); ++applied) {
        if (applied % 64 == 0 && applied != 0 && std::chrono::steady_clock::now() - started > budget) break;
        runtime::deliver(std::move(taken[applied]), [this](Message message) { apply(std::move(message)); });
    }
    bool post_again = false;
    if (applied < taken.size()) {
        std::lock_guard lock(inbox_->mutex);
        // Items that arrived meanwhile have posted their own call already.
        post_again = inbox_->items.empty();
        inbox_->items.insert(inbox_->items.begin(), std::make_move_iterator(taken.begin() + applied),
                             std::make_move_iterator(taken.end()));
    }
    keep_storage();
    refresh();
    updating_ = false;
    if (post_again) QMetaObject::invokeMethod(this, [this] { flush_inbox(); }, Qt::QueuedConnection);
}

void AppHost::apply(Message message) {
    if (observer_) observer_(message);
    AppTask task = app_update(state_, services_, std::move(message));
    if (task) runtime::spawn(*runtime_, std::move(task), sink());
}

void AppHost::dispatch(Message message) {
    if (updating_) {
        // A widget signal raised while rendering: apply it on the next turn instead of re-entering the update.
        QMetaObject::invokeMethod(
            this, [this, message = std::move(message)]() mutable { dispatch(std::move(message)); },
            Qt::QueuedConnection);
        return;
    }
    updating_ = true;
    apply(std::move(message));
    refresh();
    updating_ = false;
}

void AppHost::refresh() {
    const bool was_updating = updating_;
    updating_ = true;
    window_->render(state_);
    runtime::update_subscriptions(subscriptions_, *runtime_, app_subscriptions(state_, services_), sink());
    updating_ = was_updating;
}

}  // namespace brimlet::gui
