/*
 * Gives the same EditorAction two distinct wrapper types, so the variant's alternative alone says
 * which script editor an edit belongs to and a visitor needs no extra flag.
 */
#pragma once

#include <variant>

#include "ui/views/common/text_editor.hpp"

namespace brimlet {

// The script editors' messages.
namespace scripts_msg {
struct PreRequestEditorAction {
    EditorAction action;
    bool operator==(const PreRequestEditorAction&) const = default;
};
struct PostResponseEditorAction {
    EditorAction action;
    bool operator==(const PostResponseEditorAction&) const = default;
};
}  // namespace scripts_msg

using ScriptsMessage = std::variant<scripts_msg::PreRequestEditorAction, scripts_msg::PostResponseEditorAction>;

}  // namespace brimlet
