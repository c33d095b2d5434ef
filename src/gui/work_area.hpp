#pragma once

#include <vector>

#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include "gui/graphql_tab/graphql_tab_view.hpp"
#include "gui/http_tab/http_tab_view.hpp"
#include "gui/websocket/websocket_tab.hpp"
#include "gui/widgets.hpp"
#include "ui/app_state.hpp"

namespace brimlet::gui {

// The work area of the current mode: the HTTP tabs (tab bar above the shown tab), the WebSocket view or the
// GraphQL view.
class WorkArea : public QStackedWidget {
    Q_OBJECT
public:
    WorkArea(Emit send, QWidget* parent = nullptr);
    void render(const AppState& state);
    QTabBar* tab_bar() const { return tab_bar_; }

private:
    WebSocketTab* websocket_view();
    graphql_tab::GraphQLTabView* graphql_view();

    Emit send_;
    QWidget* http_;
    QTabBar* tab_bar_;
    QStackedWidget* pages_;
    std::vector<http_tab::HttpTabView*> views_;  // one page per tab, in tab order
    std::vector<std::uint64_t> tab_ids_;          // of the tab each page belongs to
    WebSocketTab* websocket_ = nullptr;  // built on first use
    graphql_tab::GraphQLTabView* graphql_ = nullptr;
};

}  // namespace brimlet::gui
