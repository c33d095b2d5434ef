#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include "gui/http_tab/tab_message.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet::gui::http_tab {

// The Settings page: timeout, redirects, retries, proxy, certificate verification, TLS files, the highlight
// theme, clearing the keychain secrets and resetting the settings.
class SettingsTab : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsTab(SendMessage send, QWidget* parent = nullptr);
    void render(const HttpRequestView& tab);

private:
    SendMessage send_;
    QLineEdit* timeout_;
    QPushButton* follow_redirects_;
    QLineEdit* max_redirects_;
    QLineEdit* retries_;
    QLineEdit* backoff_;
    QLineEdit* proxy_url_;
    QLineEdit* proxy_username_;
    QLineEdit* proxy_password_;
    QPushButton* verify_ssl_;
    QWidget* insecure_warning_;
    QLineEdit* ca_cert_;
    QLineEdit* client_cert_;
    QLineEdit* client_key_;
    QComboBox* theme_;
    GlyphButton* clear_keychain_;
    GlyphButton* reset_;
    bool follow_redirects_payload_ = false;
    bool verify_ssl_payload_ = false;
};

}  // namespace brimlet::gui::http_tab
