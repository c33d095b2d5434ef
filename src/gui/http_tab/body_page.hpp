#pragma once

#include <cstdint>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/kit/code_editor.hpp"
#include "gui/http_tab/tab_message.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet::gui::http_tab {

// The Body page: the body-mode picker above the text editor, the multipart rows, the form rows or the file of a
// binary body.
class BodyPage : public QWidget {
    Q_OBJECT
public:
    explicit BodyPage(SendMessage send, QWidget* parent = nullptr);
    void render(const RequestBody& body, HighlightTheme theme);
    CodeEditor* body_editor() const { return editor_; }

private:
    struct MultipartLine {
        std::uint64_t id = 0;
        QWidget* widget = nullptr;
        QComboBox* kind = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* value = nullptr;
        QWidget* file = nullptr;  // the file-path input and " Browse"
        QLineEdit* path = nullptr;
    };
    struct FormLine {
        std::uint64_t id = 0;
        QWidget* widget = nullptr;
        QLineEdit* key = nullptr;
        QLineEdit* value = nullptr;
    };
    QWidget* page_for(BodyMode mode);
    QWidget* make_text_page();
    QWidget* make_rows_page(const QString& title, const QString& object_name, QVBoxLayout*& rows,
                            HttpRequestMessage add_message);
    QWidget* make_binary_page();
    MultipartLine make_multipart_line(std::uint64_t id);
    FormLine make_form_line(std::uint64_t id);
    void render_multipart(const std::vector<MultipartRow>& rows);
    void render_form(const std::vector<KeyValueRow>& rows);

    SendMessage send_;
    QComboBox* mode_;
    QStackedWidget* pages_;
    QWidget* text_page_ = nullptr;
    QWidget* multipart_page_ = nullptr;  // made on first use
    QWidget* form_page_ = nullptr;       // made on first use
    QWidget* binary_page_ = nullptr;     // made on first use
    QLineEdit* binary_path_ = nullptr;
    QComboBox* raw_type_;
    CodeEditor* editor_;
    QVBoxLayout* multipart_rows_ = nullptr;
    QVBoxLayout* form_rows_ = nullptr;
    std::vector<MultipartLine> multipart_lines_;
    std::vector<FormLine> form_lines_;
};

}  // namespace brimlet::gui::http_tab
