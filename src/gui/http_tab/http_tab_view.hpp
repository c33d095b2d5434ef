#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include "gui/http_tab/code_panel.hpp"
#include "gui/http_tab/request_editor.hpp"
#include "gui/kit/response_area.hpp"
#include "gui/http_tab/tab_message.hpp"
#include "gui/http_tab/url_bar.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet::gui::http_tab {

// One HTTP tab on screen: logo, URL bar, the plaintext-credentials warning, the request sub-tabs and the
// response section in a vertical scrollable, with the code panel at the right while it is open.
// It keeps no state: render() shows a tab's state, and user input leaves only as HttpRequestMessage values.
class HttpTabView : public QWidget {
    Q_OBJECT
public:
    explicit HttpTabView(SendMessage send, QWidget* parent = nullptr);
    // keyring_missing: this system keeps no secrets, which the OAuth 2.0 form and the Settings page say.
    void render(const HttpRequestView& tab, bool keyring_missing = false);
    void focus_url() { url_bar_->focus_url(); }

    UrlBar* url_bar() const { return url_bar_; }
    RequestEditor* request_editor() const { return editor_; }
    ResponseArea* response_area() const { return response_; }
    // Null until the code panel has been opened once.
    CodePanel* code_panel() const { return code_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    SendMessage send_;
    QScrollArea* scroll_;
    QWidget* content_ = nullptr;  // in the scroll area from the first render on
    UrlBar* url_bar_;
    QWidget* warning_ = nullptr;  // built the first time it shows: most requests never need it
    RequestEditor* editor_;
    ResponseArea* response_;
    QHBoxLayout* row_;
    QWidget* code_rule_ = nullptr;
    CodePanel* code_ = nullptr;  // built the first time it opens
};

}  // namespace brimlet::gui::http_tab
