#pragma once

#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include "gui/kit/auth_page.hpp"
#include "gui/http_tab/body_page.hpp"
#include "gui/kit/key_value_table_widget.hpp"
#include "gui/http_tab/scripts_page.hpp"
#include "gui/kit/settings_page.hpp"
#include "gui/http_tab/tab_message.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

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
    AuthPage* auth_;
    ScriptsPage* scripts_;
    SettingsPage* settings_;
};

}  // namespace brimlet::gui::http_tab
