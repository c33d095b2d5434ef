#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/kit/code_editor.hpp"
#include "gui/kit/image_view.hpp"
#include "gui/kit/spinner.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/http_request_view/response_viewer_view_model.hpp"

namespace brimlet::gui {

// What differs between the tabs that show a response: which response tabs they offer, whether the Headers
// page has a copy button (it calls `copy_headers`), and whether the status row's notice has a right-click " Copy"
// of its whole text (it calls `copy_notice`).
struct ResponseAreaParts {
    std::vector<ResponseTab> tabs{all_response_tabs.begin(), all_response_tabs.end()};
    std::function<void()> copy_headers;
    std::function<void()> copy_notice;
};

// The response section: the status row, then the hint, the spinner, the error text or the response itself
// (search bar, Body / Headers / Timeline).
class ResponseArea : public QWidget {
    Q_OBJECT
public:
    explicit ResponseArea(std::function<void(ResponseAreaMessage)> send, QWidget* parent = nullptr);
    ResponseArea(std::function<void(ResponseAreaMessage)> send, ResponseAreaParts parts, QWidget* parent = nullptr);
    // `method` is the method text of the tab's request; `theme` colours the response text.
    void render(const ResponsePane& pane, std::string_view method, HighlightTheme theme);
    // The same with the status row and the content decided by the caller, the text coloured as `language`.
    void render(const ResponsePane& pane, const StatusRowModel& status_row, const ResponseContentModel& content,
                highlight::Language language, HighlightTheme theme);

    // The response's editor and wrapped text: null until a response has been shown.
    CodeEditor* editor() const { return editor_; }
    QPlainTextEdit* wrapped_text() const { return wrapped_; }
    // The right-click menu the body page would open now (tests look at it without a native popup).
    QMenu* build_body_menu();
    // The right-click menu of the notice (null when the tab offers none).
    QMenu* build_notice_menu();

private:
    QWidget* build_status_row();
    QWidget* build_hint_page();
    QWidget* build_sending_page();
    QWidget* build_error_page();
    void build_done();
    void build_search_bar();
    QWidget* build_body();
    QWidget* build_headers();
    void render_status_row(const StatusRowModel& model);
    void render_done(const ResponsePane& pane, highlight::Language language, HighlightTheme theme,
                     const ResponseContentModel& content);
    void render_headers(const ResponsePane& pane);
    void render_timeline(const ResponsePane& pane);
    void open_body_menu(QWidget* source, const QPoint& position);
    void follow_search_focus(bool search_open, bool search_had_focus);

    std::function<void(ResponseAreaMessage)> send_;
    ResponseAreaParts parts_;
    QLabel* method_;
    QLabel* notice_;
    QHBoxLayout* status_layout_ = nullptr;
    QLabel* status_;
    QLabel* badge_;
    QLabel* duration_;
    QLabel* size_;
    std::array<GlyphButton*, 4> actions_{};  // Copy, Save File, the image toggle, the wrap toggle
    std::array<std::optional<ResponseAreaMessage>, 4> action_messages_;

    QStackedWidget* content_;
    QWidget* hint_page_;
    QLabel* hint_;
    QLabel* hint_detail_;
    QWidget* sending_;
    QLabel* error_;
    // Built with the first response shown.
    QWidget* done_ = nullptr;
    QWidget* search_bar_ = nullptr;
    QLineEdit* search_ = nullptr;
    std::optional<bool> search_open_;        // as last rendered; none before the first render
    QPointer<QWidget> focus_before_search_;  // where the keyboard was when the search bar took it
    QLabel* counter_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QStackedWidget* body_ = nullptr;
    ImageView* image_ = nullptr;
    QLabel* no_image_ = nullptr;
    QPlainTextEdit* wrapped_ = nullptr;
    CodeEditor* editor_ = nullptr;
    std::optional<std::string> wrapped_shown_;

    QStackedWidget* headers_ = nullptr;
    QVBoxLayout* header_rows_ = nullptr;
    std::optional<std::vector<HeaderLine>> headers_shown_;
    QStackedWidget* timeline_ = nullptr;
    QVBoxLayout* timeline_rows_ = nullptr;
    std::optional<std::pair<std::vector<TimelineRow>, std::vector<std::string>>> timeline_shown_;

    std::vector<ContextMenuItem> menu_items_;
};

}  // namespace brimlet::gui
