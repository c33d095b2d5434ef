#include "ui/views/common/text_editor.hpp"

#include <algorithm>
#include <utility>

#include "util/overloaded.hpp"

namespace brimlet {

TextEditorContent text_editor_with_text(std::string text) { return TextEditorContent{std::move(text), 0, 0}; }

void apply_editor_action(TextEditorContent& editor, EditorAction action) {
    std::visit(overloaded{
                   [&](editor_action::Edit& edit) {
                       editor.text = std::move(edit.text);
                       editor.cursor = std::min(edit.cursor, editor.text.size());
                       editor.anchor = std::min(edit.anchor, editor.text.size());
                   },
                   [&](editor_action::Select& select) {
                       editor.cursor = std::min(select.cursor, editor.text.size());
                       editor.anchor = std::min(select.anchor, editor.text.size());
                   },
               },
               action);
}

std::string selected_text(const TextEditorContent& editor) {
    auto from = std::min({editor.cursor, editor.anchor, editor.text.size()});
    auto to = std::min(std::max(editor.cursor, editor.anchor), editor.text.size());
    return editor.text.substr(from, to - from);
}

}  // namespace brimlet
