#include "gui/http_tab/request_editor.hpp"

#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/kit/qt_bridge.hpp"
#include "ui/views/common/variant_parts.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

namespace m = http_request_message;

namespace {

// A page in a box with padding 10; tables scroll when they outgrow it.
QWidget* padded(QWidget* page, bool scroll, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    if (scroll) {
        auto* area = new QScrollArea(box);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(page);
        layout->addWidget(area);
    } else {
        layout->addWidget(page);
    }
    return box;
}

}  // namespace

RequestEditor::RequestEditor(SendMessage send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("requestEditor"));
    tabs_->setObjectName(QStringLiteral("requestTabs"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    for (RequestTab tab : all_request_tabs) tabs_->addTab(to_qt(request_tab_label(tab)));

    body_ = new BodyPage(send_, this);
    headers_ = new KeyValueTableWidget([this](KeyValueMessage message) { send_(m::HeadersTable{std::move(message)}); });
    params_ = new KeyValueTableWidget([this](KeyValueMessage message) { send_(m::ParamsTable{std::move(message)}); });
    headers_->setObjectName(QStringLiteral("headersTable"));
    params_->setObjectName(QStringLiteral("paramsTable"));
    auth_ = new AuthPage([this](AuthMessage message) { send_(widen<HttpRequestMessage>(std::move(message))); },
                         [this](AuthAction action) { send_(widen<HttpRequestMessage>(std::move(action))); }, this);
    scripts_ = new ScriptsPage(send_, this);
    settings_ = new SettingsPage(
        {
            .edit = [this](SettingsMessage message) { send_(widen<HttpRequestMessage>(std::move(message))); },
            .theme = [this](HighlightTheme theme) { send_(m::HighlightThemeSelected{theme}); },
            .clear_keychain = [this] { send_(m::ClearKeychainRequested{}); },
        },
        this);
    // In RequestTab order.
    pages_->addWidget(padded(body_, false, pages_));
    pages_->addWidget(padded(headers_, true, pages_));
    pages_->addWidget(padded(params_, true, pages_));
    pages_->addWidget(padded(auth_, false, pages_));
    pages_->addWidget(padded(scripts_, false, pages_));
    pages_->addWidget(padded(settings_, false, pages_));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabs_);
    column->addWidget(pages_, 1);
    setFixedHeight(280);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (auto choice = choice_at(all_request_tabs, index)) send_(m::RequestTabSelected{*choice});
    });
}

void RequestEditor::render(const HttpRequestView& tab) {
    const int index = static_cast<int>(tab.request_tab);
    if (tabs_->currentIndex() != index) {
        QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(index);
    }
    if (pages_->currentIndex() != index) pages_->setCurrentIndex(index);
    const RequestDocument& document = tab.document;
    body_->render(document.body, tab.highlight_theme);
    headers_->render(document.headers);
    params_->render(document.params);
    auth_->render(document.auth);
    scripts_->render(document.scripts, tab.script_tab, tab.highlight_theme);
    settings_->render(document.request_config, tab.highlight_theme);
}

}  // namespace brimlet::gui::http_tab
