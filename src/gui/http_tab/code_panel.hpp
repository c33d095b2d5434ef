#pragma once

#include <QComboBox>
#include <QWidget>

#include "gui/kit/code_editor.hpp"
#include "gui/http_tab/tab_message.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet::gui::http_tab {

// The code snippet panel: language picker, close button, the snippet (shown only, it takes no input) and " Copy".
class CodePanel : public QWidget {
    Q_OBJECT
public:
    explicit CodePanel(SendMessage send, QWidget* parent = nullptr);
    void render(const TextEditorContent& snippet, SnippetLanguage language, HighlightTheme theme);
    CodeEditor* snippet() const { return snippet_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SendMessage send_;
    QComboBox* language_;
    CodeEditor* snippet_;
};

}  // namespace brimlet::gui::http_tab
