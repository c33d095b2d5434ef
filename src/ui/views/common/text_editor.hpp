#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace brimlet {

// The content of a multi-line editor as plain text, with the cursor and the selection's other end
// (both byte offsets into text; equal when nothing is selected).
struct TextEditorContent {
    std::string text;
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    // The editor's number for the edit that made this text, so that its view knows it already shows the text
    // without comparing it; 0 when the text came from elsewhere. Not part of what the content is.
    std::uint64_t revision = 0;
    bool operator==(const TextEditorContent& other) const {
        return text == other.text && cursor == other.cursor && anchor == other.anchor;
    }
};

namespace editor_action {
// The user changed the text: `removed` bytes at `position` gave way to `inserted`; the cursor is where it ended.
// `revision` is the editor's own number for the text after the change (0: none).
struct Edit {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::string inserted;
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    std::uint64_t revision = 0;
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
// Whether applying the edit would leave the text other than it is.
bool edit_changes_text(const TextEditorContent& editor, const editor_action::Edit& edit);
void apply_editor_action(TextEditorContent& editor, EditorAction action);
// The selected text; empty when nothing is selected.
std::string selected_text(const TextEditorContent& editor);

}  // namespace brimlet
