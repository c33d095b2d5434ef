/*
 * Lays out one request tab once and afterwards pushes each new state down into its child widgets.
 * Input travels the other way: the children send messages through the shared callback, and the
 * screen changes when render is called again. The plaintext warning and the code panel are created
 * by the first render that needs them, then hidden and shown rather than rebuilt.
 */
#include "gui/http_tab/http_tab_view.hpp"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "gui/kit/warning_box.hpp"
#include "gui/http_tab/logo.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"
#include "ui/views/common/variant_parts.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

HttpTabView::HttpTabView(SendMessage send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)), scroll_(new QScrollArea(this)) {
    setObjectName(QStringLiteral("httpTabView"));
    scroll_->setObjectName(QStringLiteral("httpTabScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);

    auto* content = new QWidget(scroll_);
    auto* logo = new QLabel(content);
    logo->setObjectName(QStringLiteral("tabLogo"));
    logo->setFixedSize(100, 100);
    logo->setPixmap(logo_pixmap(100));
    url_bar_ = new UrlBar(send_, content);
    editor_ = new RequestEditor(send_, content);
    // The response area has its own message type, so its messages are widened before they leave
    // through send_.
    response_ = new ResponseArea(
        [this](ResponseAreaMessage message) { send_(widen<HttpRequestMessage>(std::move(message))); }, content);
    response_->setMinimumHeight(360);
    column(content, gap::regular, {logo, url_bar_, editor_, make_rule(Qt::Horizontal, 10, content), {response_, 1}},
           margin::page);
    content_ = content;
    // Until the first render the content is only a child of the scroll area, not its scrolled
    // widget. Hidden, it does not show up as a loose child.
    content->hide();

    // With stretch 3 here and 2 for the code panel, 1000 pixels split into about 600 and 400.
    row_ = row(this, gap::none, {{scroll_, 3}});
}

void HttpTabView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are computed from the palette, so a theme change must apply them again. The
    // event can arrive before the warning exists.
    if (event->type() == QEvent::PaletteChange && warning_ != nullptr) colour_plaintext_warning(warning_, palette());
}

void HttpTabView::render(const HttpRequestView& tab, bool keyring_missing) {
    url_bar_->render(tab.document, tab.response_pane.status);
    const bool warn = shows_plaintext_credentials_warning(tab.document.url, tab.document.auth);
    if (warn && warning_ == nullptr) {
        warning_ = make_plaintext_warning(content_);
        colour_plaintext_warning(warning_, palette());
        auto* column = static_cast<QVBoxLayout*>(content_->layout());
        // The position is looked up from the URL bar, so the warning stays directly below it if
        // rows are added above.
        column->insertWidget(column->indexOf(url_bar_) + 1, warning_);
    }
    if (warning_ != nullptr) show_visible(warning_, warn);
    editor_->render(tab, keyring_missing);
    response_->render(tab.response_pane, tab.document.method, tab.highlight_theme);
    if (tab.show_code && code_ == nullptr) {
        code_rule_ = make_rule(Qt::Vertical, 1, this);
        code_ = new CodePanel(send_, this);
        row_->addWidget(code_rule_);
        row_->addWidget(code_, 2);
    }
    // The content goes into the scroll area once it shows a tab, so its sizes are worked out with its texts.
    if (scroll_->widget() == nullptr) scroll_->setWidget(content_);
    if (code_ == nullptr) return;
    // The panel closing with the keyboard in it hands the keyboard to the button that opens it.
    if (!tab.show_code && code_->isAncestorOf(QApplication::focusWidget())) url_bar_->focus_code_button();
    // Hiding comes after the focus check: Qt moves the focus away from a widget being hidden, and
    // the check would then find nothing.
    show_visible(code_rule_, tab.show_code);
    show_visible(code_, tab.show_code);
    if (tab.show_code) code_->render(tab.snippet_editor, tab.snippet_language, tab.highlight_theme);
}

}  // namespace brimlet::gui::http_tab
