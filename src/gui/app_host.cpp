#include "gui/app_host.hpp"

#include <QMetaObject>

#include "gui/theme.hpp"
#include "ui/app_update.hpp"
#include "ui/subscriptions.hpp"
#include "util/log.hpp"
#include "ui/message.hpp"

namespace brimlet::gui {

AppHost::AppHost(std::unique_ptr<runtime::Runtime> runtime, App app, QObject* parent)
    : QObject(parent), app_(std::move(app)), runtime_(std::move(runtime)) {
    // The theme goes on before the widgets exist, so that none has to be polished again for it.
    if (!theme_applied(app_.dark_mode)) apply_theme(app_.dark_mode);
    Emit send = [this](Message message) { dispatch(std::move(message)); };
    window_ = std::make_unique<MainWindow>(send);
    shortcuts_ = std::make_unique<ShortcutFilter>(window_.get(), send);
    refresh();
}

AppHost::~AppHost() {
    runtime::stop_all_subscriptions(subscriptions_);
    runtime_.reset();
}

runtime::UiSink<Message> AppHost::sink() {
    return [this](runtime::Delivery<Message> delivery) {
        QMetaObject::invokeMethod(
            this,
            [this, delivery = std::move(delivery)]() mutable {
                runtime::deliver(std::move(delivery), [this](Message message) { dispatch(std::move(message)); });
            },
            Qt::QueuedConnection);
    };
}

void AppHost::dispatch(Message message) {
    if (updating_) {
        // A widget signal raised while rendering: apply it on the next turn instead of re-entering the update.
        QMetaObject::invokeMethod(
            this, [this, message = std::move(message)]() mutable { dispatch(std::move(message)); },
            Qt::QueuedConnection);
        return;
    }
    if (observer_) observer_(message);
    updating_ = true;
    AppTask task = app_update(app_, std::move(message));
    if (task) runtime::spawn(*runtime_, std::move(task), sink());
    refresh();
    updating_ = false;
}

void AppHost::refresh() {
    const bool was_updating = updating_;
    updating_ = true;
    window_->render(app_);
    runtime::update_subscriptions(subscriptions_, *runtime_, app_subscriptions(app_), sink());
    updating_ = was_updating;
}

}  // namespace brimlet::gui
