#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "gui/http_tab/tab_message.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet::gui::http_tab {

// The method picker, the URL input, " Send" or " Cancel", and " Code".
class UrlBar : public QWidget {
    Q_OBJECT
public:
    explicit UrlBar(SendMessage send, QWidget* parent = nullptr);
    void render(const RequestDocument& document, const RequestStatus& status);
    // Gives the URL field the keyboard, its text selected so that typing replaces it.
    void focus_url();

protected:
    void changeEvent(QEvent* event) override;

private:
    void match_placeholder_to_text();

    SendMessage send_;
    QComboBox* method_;
    QLineEdit* url_;
    GlyphButton* send_button_;
    GlyphButton* code_;
    HttpRequestMessage send_message_;
};

}  // namespace brimlet::gui::http_tab
