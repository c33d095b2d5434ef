/*
 * Colours a document one block at a time, passing each line's end state to the next so that
 * constructs spanning lines carry on. A change of language or theme recolours the whole document,
 * and a new theme first rebuilds the format table.
 */
#include "gui/kit/syntax_highlighter.hpp"

#include <string_view>

#include "gui/widgets.hpp"
#include "ui/views/highlight/themes.hpp"

namespace brimlet::gui {

SyntaxHighlighter::SyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) { build_formats(); }

void SyntaxHighlighter::set_language(highlight::Language language) {
    if (language == language_) return;
    language_ = language;
    rehighlight();
}

void SyntaxHighlighter::set_theme(std::size_t theme_index) {
    if (theme_index == theme_index_) return;
    theme_index_ = theme_index;
    build_formats();
    rehighlight();
}

// Fills the table that highlightBlock() indexes by token kind; it recolours nothing itself, so
// set_theme() calls rehighlight() after it.
void SyntaxHighlighter::build_formats() {
    const highlight::Theme& theme = highlight::theme_at(theme_index_);
    for (std::size_t kind = 0; kind < formats_.size(); ++kind) {
        QTextCharFormat format;
        format.setForeground(qt_color(highlight::token_color(theme, static_cast<highlight::TokenKind>(kind))));
        if (static_cast<highlight::TokenKind>(kind) == highlight::TokenKind::Comment) format.setFontItalic(true);
        formats_[kind] = format;
    }
}

void SyntaxHighlighter::highlightBlock(const QString& text) {
    if (language_ == highlight::Language::Text) return;
    std::u16string_view line(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    // Qt gives -1 when there is no previous block or state; it becomes 0, the starting state.
    int previous = previousBlockState();
    highlight::LineHighlight result = highlight::highlight_line(language_, line, previous < 0 ? 0 : previous);
    for (const highlight::Span& span : result.spans) {
        setFormat(static_cast<int>(span.start), static_cast<int>(span.length), formats_[static_cast<std::size_t>(span.kind)]);
    }
    // When this value differs from the block's former state, Qt goes on to highlight the next
    // block too.
    setCurrentBlockState(result.state_after);
}

}  // namespace brimlet::gui
