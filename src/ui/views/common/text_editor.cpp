/*
 * Applies edits and selection changes to an editor's plain text. Offsets from an action are
 * clamped to the text, so a stale position lands at the end instead of throwing. edit_changes_text
 * compares against the text before the edit, so it has to be asked before apply_editor_action.
 */
#include "ui/views/common/text_editor.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "util/overloaded.hpp"

namespace brimlet {

TextEditorContent text_editor_with_text(std::string text) { return TextEditorContent{std::move(text), 0, 0, 0}; }

bool edit_changes_text(const TextEditorContent& editor, const editor_action::Edit& edit) {
    const std::size_t position = std::min(edit.position, editor.text.size());
    // `substr` shortens a `removed` that runs past the end, as `replace` does when the edit is
    // applied.
    return std::string_view(editor.text).substr(position, edit.removed) != edit.inserted;
}

void apply_editor_action(TextEditorContent& editor, EditorAction action) {
    std::visit(overloaded{
                   [&](editor_action::Edit& edit) {
                       editor.text.replace(std::min(edit.position, editor.text.size()), edit.removed, edit.inserted);
                       editor.revision = edit.revision;
                       // Clamped after the replacement, since the offsets refer to the new text.
                       editor.cursor = std::min(edit.cursor, editor.text.size());
                       editor.anchor = std::min(edit.anchor, editor.text.size());
                   },
                   [&](editor_action::Select& select) {
                       // The revision stays as it was, because the text did not change.
                       editor.cursor = std::min(select.cursor, editor.text.size());
                       editor.anchor = std::min(select.anchor, editor.text.size());
                   },
               },
               action);
}

std::string selected_text(const TextEditorContent& editor) {
    // The anchor may lie on either side: cursor 2 and anchor 5 give the same three bytes as the
    // reverse.
    auto from = std::min({editor.cursor, editor.anchor, editor.text.size()});
    auto to = std::min(std::max(editor.cursor, editor.anchor), editor.text.size());
    return editor.text.substr(from, to - from);
}

}  // namespace brimlet
