#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QObject>

#include "gui/main_window.hpp"
#include "gui/shortcut_filter.hpp"
#include "runtime/runtime.hpp"
#include "runtime/subscription.hpp"
#include "runtime/task.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"

namespace brimlet::gui {

// Runs the loop: every message goes through app_update, its task onto the runtime, then the window is rendered
// from the state and the subscriptions are reconciled. Task results and subscription items gather in an inbox
// that one queued call on the UI thread applies in a batch, rendering once after it (a flood of WebSocket frames
// costs one render per turn, not one per frame).
class AppHost : public QObject {
    Q_OBJECT
public:
    AppHost(std::unique_ptr<runtime::Runtime> runtime, AppState state, AppServices services, QObject* parent = nullptr);
    ~AppHost() override;

    void dispatch(Message message);
    MainWindow& window() { return *window_; }
    const AppState& state() const { return state_; }
    const AppServices& services() const { return services_; }
    // Sees every message right before it is applied (tests).
    void set_observer(std::function<void(const Message&)> observer) { observer_ = std::move(observer); }

protected:
    // Sees the window's close: a WebSocket session ends as on Disconnect (1000, its row) before the loop stops.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close_websocket_session();

    // Task results and subscription items wait here; one queued call per batch applies them all, then renders once.
    struct Inbox {
        std::mutex mutex;
        std::vector<runtime::Delivery<Message>> items;
    };

    void refresh();
    void apply(Message message);
    void flush_inbox();
    runtime::UiSink<Message> sink();

    AppState state_;
    AppServices services_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<ShortcutFilter> shortcuts_;
    runtime::SubscriptionManager subscriptions_;
    std::function<void(const Message&)> observer_;
    bool updating_ = false;
    // The writer of the session the window's close ended, still sending its close frame.
    std::optional<runtime::AbortHandle> closing_writer_;
    std::shared_ptr<Inbox> inbox_;
    // Declared last: destroyed first, so no worker posts to this object while it goes away.
    std::unique_ptr<runtime::Runtime> runtime_;
};

}  // namespace brimlet::gui
