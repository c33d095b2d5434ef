#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/http_tab/code_editor.hpp"
#include "gui/http_tab/spinner.hpp"
#include "gui/http_tab/tab_message.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/http_request_view/response_viewer_view_model.hpp"

namespace brimlet::gui::http_tab {

// The response section: the status row, then the hint, the spinner, the error text or the response itself
// (search bar, Body / Headers / Timeline).
class ResponseViewer : public QWidget {
    Q_OBJECT
public:
    explicit ResponseViewer(SendMessage send, QWidget* parent = nullptr);
    void render(const HttpRequestView& tab);

    CodeEditor* editor() const { return editor_; }
    QPlainTextEdit* wrapped_text() const { return wrapped_; }
    // The right-click menu the body page would open now (tests look at it without a native popup).
    QMenu* build_body_menu();

private:
    void render_status_row(const HttpRequestView& tab);
    void render_done(const HttpRequestView& tab, const ResponseContentModel& content);
    void render_headers(const HttpRequestView& tab);
    void render_timeline(const HttpRequestView& tab);
    void open_body_menu(QWidget* source, const QPoint& position);

    SendMessage send_;
    QLabel* method_;
    QLabel* status_;
    QLabel* badge_;
    QLabel* duration_;
    QLabel* size_;
    std::array<GlyphButton*, 4> actions_{};  // Copy, Save File, the image toggle, the wrap toggle
    std::array<std::optional<HttpRequestMessage>, 4> action_messages_;

    QStackedWidget* content_;
    QLabel* hint_;
    QWidget* sending_;
    QLabel* error_;
    QWidget* done_;
    QWidget* search_bar_;
    QLineEdit* search_;
    QLabel* counter_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QStackedWidget* body_;
    ImageView* image_;
    QLabel* no_image_;
    QPlainTextEdit* wrapped_;
    CodeEditor* editor_;
    std::optional<std::string> wrapped_shown_;

    QStackedWidget* headers_;
    QVBoxLayout* header_rows_;
    std::optional<std::vector<HeaderLine>> headers_shown_;
    QStackedWidget* timeline_;
    QVBoxLayout* timeline_rows_;
    std::optional<std::pair<std::vector<TimelineRow>, std::vector<std::string>>> timeline_shown_;

    std::vector<ContextMenuItem> menu_items_;
};

}  // namespace brimlet::gui::http_tab
