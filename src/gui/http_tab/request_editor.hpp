#pragma once

#include <array>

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
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

// The request sub-tabs (Body, Headers, Params, Authorization, Scripts, Settings) above the selected page.
// A page is built the first time its sub-tab is shown: most tabs never open most pages, and start-up pays for none
// of them but the Body.
class RequestEditor : public QWidget {
    Q_OBJECT
public:
    explicit RequestEditor(SendMessage send, QWidget* parent = nullptr);
    void render(const HttpRequestView& tab, bool keyring_missing);
    QTabBar* tab_bar() const { return tabs_; }
    // Null until the Body sub-tab has been shown.
    BodyPage* body_page() const { return body_; }

private:
    QWidget* page_for(RequestTab tab);
    void fit_height();
    QWidget* build_page(RequestTab tab);

    SendMessage send_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    std::array<QWidget*, all_request_tabs.size()> boxes_{};  // a page in its padded box, by RequestTab
    BodyPage* body_ = nullptr;
    KeyValueTableWidget* headers_ = nullptr;
    KeyValueTableWidget* params_ = nullptr;
    AuthPage* auth_ = nullptr;
    ScriptsPage* scripts_ = nullptr;
    SettingsPage* settings_ = nullptr;
};

}  // namespace brimlet::gui::http_tab
