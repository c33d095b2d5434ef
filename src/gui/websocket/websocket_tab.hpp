#pragma once

#include <array>
#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/kit/elided_label.hpp"
#include "gui/kit/wrapped_label.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/websocket/ws_log_model.hpp"
#include "ui/views/websocket_view.hpp"

namespace brimlet::gui {

using SendWebSocket = std::function<void(WebSocketViewMessage)>;

// The WebSocket tab: settings toggles and sections, the URL row, the plaintext warning, the headers, the
// statistics, the log with its search and kind filter, and the three composer rows.
class WebSocketTab : public QWidget {
    Q_OBJECT
public:
    explicit WebSocketTab(SendWebSocket send, QWidget* parent = nullptr);
    void render(const WebSocketView& view);
    WsLogModel& log_model() { return *model_; }
    QListView* log_view() { return log_; }

private:
    // The constructor's parts, top to bottom; each makes its controls and returns its block.
    QWidget* build_settings();
    QWidget* build_url_row();
    void build_warning();
    void build_headers();
    QWidget* build_search_row();
    void build_log();
    QLayout* build_composer_rows();
    void connect_inputs();

    void render_headers(const WebSocketView& view);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The state line beside Connect while the URL keeps room enough; under them in a narrow tab.
    void fit_url_row();

    SendWebSocket send_;
    QPushButton* auto_reconnect_;
    QPushButton* advanced_;
    QPushButton* tls_;
    GlyphButton* headers_toggle_;
    GlyphButton* clear_;
    QWidget* reconnect_row_;
    QLineEdit* delay_;
    QLineEdit* max_attempts_;
    QLabel* retry_;
    QWidget* advanced_row_;
    QLineEdit* connect_timeout_;
    QLineEdit* ping_interval_;
    QWidget* tls_box_;
    QPushButton* skip_verify_;
    QLabel* tls_statistics_;
    QLineEdit* url_;
    QLineEdit* subprotocol_;
    GlyphButton* connect_;
    WrappedLabel* state_;
    QWidget* url_row_;
    QWidget* warning_;
    QWidget* headers_box_;
    QVBoxLayout* header_lines_;
    std::vector<std::pair<std::string, std::string>> shown_headers_;
    QLineEdit* header_name_;
    QLineEdit* header_value_;
    QLabel* statistics_;
    QLineEdit* search_;
    std::array<QPushButton*, 6> filters_;
    QLabel* count_;
    QStackedWidget* log_area_;
    QListView* log_;
    QLabel* empty_;
    WsLogModel* model_;
    QLineEdit* composer_;
    GlyphButton* send_button_;
    QLineEdit* hex_;
    ElidedLabel* hex_refusal_;
    GlyphButton* send_binary_;
    GlyphButton* ping_;
    QLineEdit* close_reason_;
    GlyphButton* close_;
    bool disconnects_ = false;
};

}  // namespace brimlet::gui
