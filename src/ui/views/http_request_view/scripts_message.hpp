#pragma once

#include <variant>

#include "ui/views/common/text_editor.hpp"

namespace brimlet {

// The script editors' messages.
namespace scripts_message {
struct PreRequestEditorAction {
    EditorAction action;
    bool operator==(const PreRequestEditorAction&) const = default;
};
struct PostResponseEditorAction {
    EditorAction action;
    bool operator==(const PostResponseEditorAction&) const = default;
};
}  // namespace scripts_message

// The one short name of this group, wherever its messages are written out.
namespace scripts_msg = scripts_message;

using ScriptsMessage = std::variant<scripts_message::PreRequestEditorAction, scripts_message::PostResponseEditorAction>;

}  // namespace brimlet
