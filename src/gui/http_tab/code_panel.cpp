/*
 * Shows a generated snippet with a language picker, a copy button and a close button. The panel
 * does none of the work itself: picking, copying and closing go out as messages through send_, and
 * render brings in the text, the language and the theme to show.
 */
#include "gui/http_tab/code_panel.hpp"

#include <QKeyEvent>

#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

// The editor's first argument, where the body page passes its handler for editor actions, is left
// empty here, so the snippet sends no messages. The stretch in the title row pushes the close
// button to the right edge.
CodePanel::CodePanel(SendMessage send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      language_(choice_picker(this, this, QStringLiteral("snippetLanguagePicker"), QStringLiteral("Snippet Language"),
                              all_snippet_languages, snippet_language_label,
                              [this](SnippetLanguage language) { send_(http_msg::SnippetLanguageSelected{language}); })),
      snippet_(new CodeEditor({}, this)) {
    setObjectName(QStringLiteral("codePanel"));
    snippet_->setAccessibleName(QStringLiteral("Code Snippet"));
    snippet_->setObjectName(QStringLiteral("snippetEditor"));
    auto* close = new GlyphButton({"x", ""}, 14, 14, this);
    close->setObjectName(QStringLiteral("closeCodeButton"));
    close->setToolTip(QStringLiteral("Close Code Snippets"));
    close->setFixedWidth(35);
    auto* copy = new GlyphButton({"copy", " Copy"}, 14, 14, this);
    copy->setObjectName(QStringLiteral("copySnippetButton"));

    QLabel* title = make_label(QStringLiteral("Code Snippets"), 16, this);
    QHBoxLayout* title_row = row(nullptr, gap::loose,
                                 {{title, 0, Qt::AlignVCenter}, {language_, 0, Qt::AlignVCenter}, stretch(),
                                  {close, 0, Qt::AlignVCenter}});
    column(this, gap::close, {title_row, make_rule(Qt::Horizontal, 5, this), {snippet_, 1}, {copy, 0, Qt::AlignLeft}},
           margin::page);

    connect(close, &QPushButton::clicked, this, [this] { send_(http_msg::HideCode{}); });
    connect(copy, &QPushButton::clicked, this, [this] { send_(http_msg::CopySnippet{}); });
}

void CodePanel::keyPressEvent(QKeyEvent* event) {
    // Reaches the panel when the control with the keyboard has no use for it; Escape closes, as the x does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning without the base class leaves the event accepted, so the same Escape does not
        // travel on to the parent widget.
        send_(http_msg::HideCode{});
        return;
    }
    QWidget::keyPressEvent(event);
}

// The language sets both the picker and the highlighting, so the two agree after each render.
void CodePanel::render(const TextEditorContent& snippet, SnippetLanguage language, HighlightTheme theme) {
    show_choice(language_, all_snippet_languages, language);
    snippet_->render(snippet, snippet_language_highlight(language), static_cast<std::size_t>(theme));
}

}  // namespace brimlet::gui::http_tab
