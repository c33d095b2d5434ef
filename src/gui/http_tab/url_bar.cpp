/*
 * Collects the request's method and address and offers the send and code buttons. User input is
 * reported at once as messages, while render writes the resulting state back into the widgets. The
 * send button changes role with the request's status: each render stores the message that the next
 * click will send.
 */
#include "gui/http_tab/url_bar.hpp"

#include <QEvent>
#include <QGuiApplication>

#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

UrlBar::UrlBar(SendMessage send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      method_(new QComboBox(this)),
      url_(new QLineEdit(this)),
      send_button_(new GlyphButton({"send", " Send"}, 14, 14, this)),
      code_(new GlyphButton({"code", " Code"}, 14, 14, this)),
      send_message_(http_msg::Send{}) {
    setObjectName(QStringLiteral("urlBar"));
    method_->setObjectName(QStringLiteral("methodPicker"));
    method_->setAccessibleName(QStringLiteral("Method"));
    url_->setObjectName(QStringLiteral("urlInput"));
    send_button_->setObjectName(QStringLiteral("sendButton"));
    code_->setObjectName(QStringLiteral("codeButton"));
    url_->setPlaceholderText(to_qt(url_placeholder));
    url_->setTextMargins(4, 4, 4, 4);
    method_->setMinimumWidth(110);
    // Needed once here, since a PaletteChange event comes only when the palette later changes.
    match_placeholder_to_text();

    row(this, gap::loose, {method_, {url_, 1}, send_button_, code_});

    // The activated signal, like textEdited below, fires only for user input, so values written by
    // render are not sent back as edits.
    connect(method_, &QComboBox::activated, this,
            [this](int index) { send_(document_msg::MethodSelected{from_qt(method_->itemText(index))}); });
    connect(url_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(document_msg::UrlChanged{from_qt(text)}); });
    connect(url_, &QLineEdit::returnPressed, this, [this] {
        // Ctrl+Enter is the window's send shortcut; answering it here too would send the request twice.
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) return;
        // Return sends this fixed message, not the one stored for the button.
        send_(http_msg::Send{});
    });
    // The stored message is read at the moment of the click, so the connection never has to be
    // remade.
    connect(send_button_, &QPushButton::clicked, this, [this] { send_(send_message_); });
    connect(code_, &QPushButton::clicked, this, [this] { send_(http_msg::ShowCode{}); });
}

// A method outside the list is shown through the picker's placeholder, which would otherwise look disabled.
void UrlBar::match_placeholder_to_text() {
    QPalette colours;  // only this role is set; the others follow the theme
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The colour is read from the bar's palette and set on the picker's, so this does not
        // trigger the bar's own PaletteChange again.
        colours.setColor(group, QPalette::PlaceholderText, palette().color(group, QPalette::ButtonText));
    }
    method_->setPalette(colours);
}

void UrlBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) match_placeholder_to_text();
}

void UrlBar::focus_url() {
    url_->setFocus(Qt::OtherFocusReason);
    url_->selectAll();
}

void UrlBar::focus_code_button() { code_->setFocus(Qt::OtherFocusReason); }

void UrlBar::render(const RequestDocument& document, const RequestStatus& status) {
    const UrlBarModel model = url_bar_model(document, status);
    QStringList options;
    for (const std::string& option : model.method_options) options << to_qt(option);
    // The list is filled before the index is set, because the index refers to the new options.
    show_items(method_, options);
    const QString selected = to_qt(model.selected_method);
    // With options GET and POST, POST gives 1. PURGE gives -1, which leaves the picker without a
    // current item, so its placeholder, set to PURGE, is displayed.
    const int index = static_cast<int>(options.indexOf(selected));
    // A method outside the list (from a curl import) is shown as the selection without joining the list.
    if (index < 0 && method_->placeholderText() != selected) method_->setPlaceholderText(selected);
    show_index(method_, index);

    show_text(url_, to_qt(document.url));
    send_button_->show_content(model.send_button);
    // Label and message come from the same model, so a click does what the button says.
    send_message_ = model.send_message;
}

}  // namespace brimlet::gui::http_tab
