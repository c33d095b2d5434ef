#include "gui/work_area.hpp"
#include "gui/kit/page_on_first_use.hpp"
#include "gui/kit/retire.hpp"

#include <algorithm>

#include <QSignalBlocker>

#include "gui/kit/layout.hpp"
#include "ui/views/root_view_model.hpp"
#include "ui/message.hpp"

namespace brimlet::gui {

WorkArea::WorkArea(Emit send, QWidget* parent)
    : QStackedWidget(parent),
      send_(std::move(send)),
      http_(new QWidget(this)),
      tab_bar_(new QTabBar(http_)),
      pages_(new QStackedWidget(http_)) {
    setObjectName(QStringLiteral("workArea"));
    http_->setObjectName(QStringLiteral("httpArea"));
    tab_bar_->setObjectName(QStringLiteral("tabBar"));
    tab_bar_->setExpanding(false);
    tab_bar_->setElideMode(Qt::ElideNone);
    tab_bar_->setUsesScrollButtons(true);
    column(http_, gap::none, {tab_bar_, {pages_, 1}});
    addWidget(http_);
    connect(tab_bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) send_(shell_msg::SelectTab{static_cast<std::size_t>(index)});
    });
}

// The WebSocket and GraphQL views are built the first time their mode is chosen: most sessions start, and many
// stay, in the HTTP tabs.
WebSocketTab* WorkArea::websocket_view() {
    return page_on_first_use(websocket_, this, [this] {
        auto* view = new WebSocketTab(
            [this](WebSocketViewMessage message) { send_(message::WebSocket{std::move(message)}); }, this);
        view->setObjectName(QStringLiteral("websocketArea"));
        return view;
    });
}

graphql_tab::GraphQLTabView* WorkArea::graphql_view() {
    return page_on_first_use(graphql_, this, [this] {
        auto* view = new graphql_tab::GraphQLTabView(
            [this](GraphQLMessage message) { send_(message::GraphQL{std::move(message)}); }, this);
        view->setObjectName(QStringLiteral("graphqlArea"));
        return view;
    });
}

void WorkArea::render(const AppState& state) {
    const WorkAreaModel model = work_area_model(state);
    switch (model.mode) {
        case RequestKind::Http: setCurrentWidget(http_); break;
        case RequestKind::WebSocket: {
            WebSocketTab* view = websocket_view();
            view->render(state.websocket_view);
            setCurrentWidget(view);
            return;
        }
        case RequestKind::GraphQL: {
            graphql_tab::GraphQLTabView* view = graphql_view();
            view->render(state.graphql_view);
            setCurrentWidget(view);
            return;
        }
    }

    QSignalBlocker quiet(tab_bar_);
    while (tab_bar_->count() > static_cast<int>(model.tab_labels.size())) tab_bar_->removeTab(tab_bar_->count() - 1);
    while (tab_bar_->count() < static_cast<int>(model.tab_labels.size())) tab_bar_->addTab(QString());
    for (std::size_t i = 0; i < model.tab_labels.size(); ++i) {
        const QString label = label_text(model.tab_labels[i]);
        if (tab_bar_->tabText(static_cast<int>(i)) != label) tab_bar_->setTabText(static_cast<int>(i), label);
    }
    tab_bar_->setCurrentIndex(static_cast<int>(model.shown_tab));

    // Each page belongs to one tab for its whole life: its editors' undo history holds that tab's edits alone,
    // however tabs before it close.
    std::vector<http_tab::HttpTabView*> pages;
    pages.reserve(state.tabs.size());
    const bool first = views_.empty();
    bool opened = false;
    for (const HttpRequestView& tab : state.tabs) {
        const auto kept = std::ranges::find(tab_ids_, tab.id);
        if (kept != tab_ids_.end()) {
            pages.push_back(views_[static_cast<std::size_t>(kept - tab_ids_.begin())]);
            continue;
        }
        auto* view = new http_tab::HttpTabView(
            [this, id = tab.id](HttpRequestMessage message) { send_(message::HttpTab{id, std::move(message)}); },
            pages_);
        pages_->addWidget(view);
        pages.push_back(view);
        opened = true;
    }
    std::vector<http_tab::HttpTabView*> closed;
    for (http_tab::HttpTabView* view : views_) {
        if (std::ranges::find(pages, view) == pages.end()) closed.push_back(view);
    }
    views_ = std::move(pages);
    tab_ids_.clear();
    for (const HttpRequestView& tab : state.tabs) tab_ids_.push_back(tab.id);
    // Only the page on screen is brought up to date; a page is rendered again before it is shown. It is shown
    // before a closed tab's page goes, so the keyboard moves to where it last was in the tab shown.
    if (!views_.empty()) {
        views_[model.shown_tab]->render(state.tabs[model.shown_tab], state.keyring_missing);
        pages_->setCurrentWidget(views_[model.shown_tab]);
    }
    for (http_tab::HttpTabView* view : closed) retire_widget(view);
    // A tab just opened is where the user types next, and so is the first tab at start-up: its URL takes the
    // keyboard (a side panel's list that opened it takes the keyboard back for the next entry).
    if (opened && (first || (model.shown_tab + 1 == views_.size() && window()->isVisible()))) {
        views_[model.shown_tab]->focus_url();
    }
}

}  // namespace brimlet::gui
