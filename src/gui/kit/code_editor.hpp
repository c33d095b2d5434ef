#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <QPlainTextEdit>

#include "gui/kit/syntax_highlighter.hpp"
#include "ui/views/highlight/syntax.hpp"
#include "ui/views/common/text_editor.hpp"

namespace brimlet::gui {

// Lines longer than this many characters leave their document uncoloured: Qt lays out a line with tens of
// thousands of coloured ranges slowly (a minified 200,000-character JSON line takes most of a second).
inline constexpr std::size_t long_line_limit = 10'000;

// A multi-line editor over a TextEditorContent of the state. It keeps a UTF-8 mirror of its document, updated
// from each edit's changed range, so a keystroke in a large text costs a splice rather than a full copy-out;
// every edit and every cursor or selection move is sent as an EditorAction. Without a sender it shows the text
// only and takes no input at all.
class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(std::function<void(EditorAction)> send, QWidget* parent = nullptr);

    // Sets what differs from the content: the text (the changed middle only, or the whole text when most of it
    // changed), then the cursor and selection; colours by language and theme.
    void render(const TextEditorContent& content, std::optional<highlight::Language> language, std::size_t theme);

    // The text as the state last gave it or as the user last changed it.
    const std::string& mirror() const { return text_; }
    // Whether colouring is off because of a line over long_line_limit.
    bool colouring_suspended() const { return long_lines_; }

protected:
    // Tab types a tab; Ctrl+Tab and Ctrl+Shift+Tab move the keyboard on to the next or previous control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void on_contents_change(int position, int removed, int added);
    void on_text_changed();
    void on_cursor_moved();
    std::pair<std::size_t, std::size_t> cursor_offsets() const;
    void replace_text(const std::string& text);
    void place_cursor(std::size_t cursor, std::size_t anchor);
    void resync_mirror();
    void show_language();
    QString document_range(int position, int count) const;

    std::function<void(EditorAction)> send_;
    SyntaxHighlighter* highlighter_;
    std::string text_;
    std::size_t units_ = 0;  // UTF-16 length of text_
    bool ascii_ = true;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    bool applying_ = false;  // the change comes from render, not from the user
    bool edited_ = false;    // an edit arrived that has not been sent yet
    std::optional<std::size_t> theme_;
    highlight::Language language_ = highlight::Language::Text;  // the language asked for
    bool long_lines_ = false;
};

}  // namespace brimlet::gui
