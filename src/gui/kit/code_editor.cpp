/*
 * Keeps a UTF-8 copy of the document in step with changes that Qt reports in UTF-16 positions. A
 * user's edit goes first to on_contents_change, which splices the changed range into text_ and
 * sets edited_, then to on_text_changed, which sends the text with its cursor. render goes the
 * other way: it writes the state into the document with applying_ set, so the signals this raises
 * are ignored and nothing is sent back. Cursors are byte offsets into text_ outside the document
 * and are converted at its edge.
 */
#include "gui/kit/code_editor.hpp"

#include <algorithm>

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "gui/kit/editor_palette.hpp"
#include "gui/kit/text_offsets.hpp"

namespace brimlet::gui {

namespace {

// Lengths are in bytes, so 4,000 three-byte characters (12,000 bytes) make a long line, while a
// line of exactly 10,000 bytes does not.
bool has_long_line(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end - start > long_line_limit) return true;
        start = end + 1;
    }
    return false;
}

// A cursor's selected text separates blocks with U+2029, whereas text_ separates lines with '\n'.
std::string to_utf8(const QString& text) {
    QString plain = text;
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return plain.toStdString();
}

}  // namespace

CodeEditor::CodeEditor(std::function<void(EditorAction)> send, QWidget* parent)
    : QPlainTextEdit(parent), send_(std::move(send)), highlighter_(new SyntaxHighlighter(document())) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Code reads in a fixed-pitch font: indentation and aligned columns keep their width.
    QFont code_font(QStringLiteral("monospace"));
    code_font.setStyleHint(QFont::Monospace);
    code_font.setFixedPitch(true);
    code_font.setPixelSize(14);
    setFont(code_font);
    setTabChangesFocus(false);
    document()->setUndoRedoEnabled(true);
    if (!send_) {
        setReadOnly(true);
        // Comes after setReadOnly, which sets interaction flags of its own and would allow
        // selecting by mouse again.
        setTextInteractionFlags(Qt::NoTextInteraction);
        setFocusPolicy(Qt::NoFocus);
    }
    connect(document(), &QTextDocument::contentsChange, this, &CodeEditor::on_contents_change);
    connect(this, &QPlainTextEdit::textChanged, this, &CodeEditor::on_text_changed);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::on_cursor_moved);
    connect(this, &QPlainTextEdit::selectionChanged, this, &CodeEditor::on_cursor_moved);
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift held, so either counts as
        // going back.
        const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        // The editor's own focusNextPrevChild refuses while Tab types; the widget's moves on.
        QWidget::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Both ends must lie inside the document, since a cursor ignores a position beyond it; callers
// clamp or use the document's own length.
QString CodeEditor::document_range(int position, int count) const {
    QTextCursor range(document());
    range.setPosition(position);
    range.setPosition(position + count, QTextCursor::KeepAnchor);
    return range.selectedText();
}

void CodeEditor::on_contents_change(int position, int removed, int added) {
    if (applying_) return;
    const int length = document()->characterCount() - 1;  // without the final block's separator
    position = std::clamp(position, 0, length);
    added = std::clamp(added, 0, length - position);
    // Clamped against the old length, which units_ still holds: with 5 units in the mirror,
    // position 3 and removed 10, only 2 can have gone.
    removed = std::clamp(removed, 0, static_cast<int>(units_) - std::min(position, static_cast<int>(units_)));
    if (removed == 0 && added == 0) return;  // a format-only change

    // Offsets are taken from text_ before the splice, as the removed characters exist only there.
    // Replacing the "é" of "aéb" has position 1 and removed 1, which become byte 1 and 2 bytes. In
    // ASCII text both counts are already bytes, so the text need not be scanned.
    const std::size_t from = ascii_ ? static_cast<std::size_t>(position)
                                    : utf8_offset_of(text_, static_cast<std::size_t>(position));
    const std::size_t removed_bytes = ascii_ ? static_cast<std::size_t>(removed)
                                             : utf8_length_of(text_, from, static_cast<std::size_t>(removed));
    const std::string inserted = to_utf8(document_range(position, added));
    text_.replace(std::min(from, text_.size()), removed_bytes, inserted);
    units_ = units_ - static_cast<std::size_t>(removed) + static_cast<std::size_t>(added);
    // Only ever turns false here: deleting the last non-ASCII character leaves the slower
    // conversions on, which still give right offsets, until the whole text is checked again.
    ascii_ = ascii_ && is_ascii(inserted);
    // A range that did not fit the mirror (Qt reports some changes over-wide): read the whole text again.
    if (units_ != static_cast<std::size_t>(length)) resync_mirror();
    edited_ = true;
    // Only blocks the edit touched can have become long. Shortening a line does not bring
    // colouring back here; replace_text decides that anew.
    if (!long_lines_) {
        const QTextBlock last = document()->findBlock(position + added);
        for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
            if (static_cast<std::size_t>(block.length()) > long_line_limit) {
                long_lines_ = true;
                show_language();
                break;
            }
            if (block == last) break;
        }
    }
}

// text_, units_ and ascii_ describe the same text and must change together. This copies the whole
// document, so it is kept for when the splice does not add up.
void CodeEditor::resync_mirror() {
    text_ = to_utf8(document_range(0, document()->characterCount() - 1));
    units_ = static_cast<std::size_t>(document()->characterCount() - 1);
    ascii_ = is_ascii(text_);
}

std::pair<std::size_t, std::size_t> CodeEditor::cursor_offsets() const {
    const QTextCursor cursor = textCursor();
    auto offset = [&](int position) {
        return ascii_ ? std::min(static_cast<std::size_t>(position), text_.size())
                      : utf8_offset_of(text_, static_cast<std::size_t>(position));
    };
    return {offset(cursor.position()), offset(cursor.anchor())};
}

void CodeEditor::on_text_changed() {
    // edited_ is still false after a format-only change, which therefore sends nothing.
    if (applying_ || !edited_) return;
    edited_ = false;
    auto [cursor, anchor] = cursor_offsets();
    // Noted before sending, so that cursor signals following the edit find nothing new to report.
    cursor_ = cursor;
    anchor_ = anchor;
    if (send_) send_(editor_action::Edit{text_, cursor, anchor});
}

void CodeEditor::on_cursor_moved() {
    // While an edit waits to be sent, its message will carry the cursor too.
    if (applying_ || edited_ || !send_) return;
    auto [cursor, anchor] = cursor_offsets();
    // One selection move can raise both connected signals; the second stops here.
    if (cursor == cursor_ && anchor == anchor_) return;
    cursor_ = cursor;
    anchor_ = anchor;
    send_(editor_action::Select{cursor, anchor});
}

void CodeEditor::replace_text(const std::string& text) {
    // Keep what both texts share at their ends, so a small change elsewhere leaves scroll position and layout.
    const std::size_t shorter = std::min(text.size(), text_.size());
    std::size_t prefix = std::mismatch(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(shorter),
                                       text_.begin())
                             .first -
                         text.begin();
    prefix = character_start_at_or_before(text, prefix);
    // The limit of shorter - prefix keeps the two shared ends from overlapping: from "aa" to "aaa"
    // the prefix takes 2 and the suffix 0.
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && text[text.size() - 1 - suffix] == text_[text_.size() - 1 - suffix]) ++suffix;
    // The suffix must begin at a character start in both texts.
    while (suffix > 0 && (text.size() - suffix) < text.size() &&
           (static_cast<unsigned char>(text[text.size() - suffix]) & 0xC0) == 0x80) {
        // "é" (C3 A9) and "ĩ" (C4 A9) share only their last byte, which is no character alone, so
        // it joins the changed part.
        --suffix;
    }

    // Colouring goes off before a long line arrives, so it is never coloured even once.
    const bool long_lines = has_long_line(text);
    if (long_lines) {
        long_lines_ = true;
        show_language();
    }
    // From "let x = 1;" to "let x = 12;" the prefix is 9 and the suffix 1, so changed is 1 and
    // nothing old is replaced. 1 is under half of the old 10 bytes, so only "2" is inserted.
    const std::size_t changed = text.size() - prefix - suffix;
    const bool small_change = text_.size() > 0 && changed + (text_.size() - prefix - suffix) < text_.size() / 2;
    applying_ = true;
    if (small_change) {
        // Positions come from the old text_, which must stay as it is until the document has been
        // edited.
        const std::size_t from = utf16_position_of(text_, prefix);
        const std::size_t old_units = utf16_position_of(text_, text_.size() - suffix) - from;
        QTextCursor edit(document());
        edit.setPosition(static_cast<int>(from));
        edit.setPosition(static_cast<int>(from + old_units), QTextCursor::KeepAnchor);
        edit.insertText(QString::fromUtf8(text.data() + prefix, static_cast<qsizetype>(changed)));
    } else {
        // Unlike the cursor edit above, this also clears the undo history.
        setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    applying_ = false;
    text_ = text;
    ascii_ = is_ascii(text_);
    // Colouring may return only now, when a former long line has left the document.
    long_lines_ = long_lines;
    show_language();
    units_ = ascii_ ? text_.size() : utf16_length(text_);
    if (units_ != static_cast<std::size_t>(document()->characterCount() - 1)) {
        // Text Qt stores differently (invalid UTF-8, separators): mirror what the document holds.
        resync_mirror();
    }
}

void CodeEditor::place_cursor(std::size_t cursor, std::size_t anchor) {
    cursor = std::min(cursor, text_.size());
    anchor = std::min(anchor, text_.size());
    auto position = [&](std::size_t offset) {
        return static_cast<int>(ascii_ ? offset : utf16_position_of(text_, offset));
    };
    QTextCursor moved(document());
    // The anchor goes first and the cursor is then moved away from it, which keeps the direction
    // of a backward selection.
    moved.setPosition(position(anchor));
    moved.setPosition(position(cursor), QTextCursor::KeepAnchor);
    applying_ = true;
    setTextCursor(moved);
    applying_ = false;
    cursor_ = cursor;
    anchor_ = anchor;
}

void CodeEditor::show_language() {
    // language_ keeps what was asked for, so colouring can return without another render.
    const highlight::Language shown = long_lines_ ? highlight::Language::Text : language_;
    if (highlighter_->language() != shown) highlighter_->set_language(shown);
}

void CodeEditor::render(const TextEditorContent& content, std::optional<highlight::Language> language,
                        std::size_t theme) {
    if (!theme_ || *theme_ != theme) {
        theme_ = theme;
        setPalette(editor_palette(palette(), theme));
        highlighter_->set_theme(theme);
    }
    language_ = language.value_or(highlight::Language::Text);
    show_language();

    bool text_changed = false;
    if (content.text != text_) {
        replace_text(content.text);
        text_changed = true;
    }
    // A changed text places the cursor again even at equal offsets, because the edit may have
    // moved the widget's own cursor.
    if (text_changed || content.cursor != cursor_ || content.anchor != anchor_) {
        place_cursor(content.cursor, content.anchor);
    }
}

}  // namespace brimlet::gui
