#pragma once

#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/kit/glyph_button.hpp"
#include "data/request_config.hpp"
#include "ui/views/common/request_settings.hpp"
#include "ui/views/highlight_theme.hpp"

namespace brimlet::gui {

// Where the Settings page hands the user's actions: settings edits, the editors' theme, the keychain button.
struct SettingsPageActions {
    std::function<void(SettingsMessage)> edit;
    std::function<void(HighlightTheme)> theme;
    std::function<void()> clear_keychain;
};

// The Settings page: timeout, redirects, retries, proxy, certificate verification, TLS files, the highlight
// theme, clearing the keychain secrets and resetting the settings.
class SettingsPage : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsPage(SettingsPageActions actions, QWidget* parent = nullptr);
    void render(const RequestConfig& config, HighlightTheme theme, bool keyring_missing = false);

private:
    void make_controls(QWidget* content);
    void make_insecure_warning(QWidget* content);
    void add_request_sections(QVBoxLayout* column, QWidget* content);
    void add_network_sections(QVBoxLayout* column, QWidget* content);
    void add_closing_sections(QVBoxLayout* column, QWidget* content);
    void connect_controls();

    std::function<void(SettingsMessage)> send_;
    SettingsPageActions actions_;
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
    QLabel* keychain_info_ = nullptr;
    GlyphButton* clear_keychain_;
    GlyphButton* reset_;
    bool follow_redirects_payload_ = false;
    bool verify_ssl_payload_ = false;
};

}  // namespace brimlet::gui
