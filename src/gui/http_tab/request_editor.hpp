#pragma once

#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include "gui/http_tab/auth_tab.hpp"
#include "gui/http_tab/body_page.hpp"
#include "gui/http_tab/key_value_table_widget.hpp"
#include "gui/http_tab/scripts_page.hpp"
#include "gui/http_tab/settings_tab.hpp"
#include "gui/http_tab/tab_message.hpp"

namespace brimlet::gui::http_tab {

// The request sub-tabs (Body, Headers, Params, Authorization, Scripts, Settings) above the selected page.
class RequestEditor : public QWidget {
    Q_OBJECT
public:
    explicit RequestEditor(SendMessage send, QWidget* parent = nullptr);
    void render(const HttpRequestView& tab);
    QTabBar* tab_bar() const { return tabs_; }
    BodyPage* body_page() const { return body_; }

private:
    SendMessage send_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    BodyPage* body_;
    KeyValueTableWidget* headers_;
    KeyValueTableWidget* params_;
    AuthTab* auth_;
    ScriptsPage* scripts_;
    SettingsTab* settings_;
};

}  // namespace brimlet::gui::http_tab
