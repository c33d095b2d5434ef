#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace brimlet {

// The content of a multi-line editor as plain text, with the cursor and the selection's other end
// (both byte offsets into text; equal when nothing is selected).
struct TextEditorContent {
    std::string text;
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    bool operator==(const TextEditorContent&) const = default;
};

namespace editor_action {
// The user changed the text; the editor reports the whole new text and where the cursor ended.
struct Edit {
    std::string text;
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    bool operator==(const Edit&) const = default;
};
// The cursor moved or the selection changed without an edit.
struct Select {
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    bool operator==(const Select&) const = default;
};
}  // namespace editor_action

using EditorAction = std::variant<editor_action::Edit, editor_action::Select>;

TextEditorContent text_editor_with_text(std::string text);
void apply_editor_action(TextEditorContent& editor, EditorAction action);
// The selected text; empty when nothing is selected.
std::string selected_text(const TextEditorContent& editor);

}  // namespace brimlet
