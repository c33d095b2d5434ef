#pragma once

#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include "gui/kit/code_editor.hpp"
#include "gui/http_tab/tab_message.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet::gui::http_tab {

// The Scripts page: the help text, the "Pre-request" / "Post-response" choice and the chosen script's editor.
class ScriptsPage : public QWidget {
    Q_OBJECT
public:
    explicit ScriptsPage(SendMessage send, QWidget* parent = nullptr);
    // `script_tab` is the editor shown.
    void render(const DocumentScripts& scripts, ScriptTab script_tab, HighlightTheme theme);

private:
    SendMessage send_;
    QPushButton* pre_request_;
    QPushButton* post_response_;
    QStackedWidget* editors_;
    CodeEditor* pre_request_editor_;
    CodeEditor* post_response_editor_;
};

// Marks a button as the primary one (highlight colours) or returns it to the default look.
void show_primary(QPushButton* button, bool primary);

}  // namespace brimlet::gui::http_tab
