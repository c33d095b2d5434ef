#pragma once

#include <variant>
#include <vector>

#include "protocols/scripts/script_action.hpp"
#include "ui/views/common/text_editor.hpp"
#include "ui/views/http_request_view/scripts_message.hpp"

namespace brimlet {

// The request's scripts: the action lists a send runs, and their JSON texts as edited.
struct DocumentScripts {
    std::vector<ScriptAction> pre_request_actions;
    std::vector<ScriptAction> post_response_actions;
    TextEditorContent pre_request_editor;
    TextEditorContent post_response_editor;
    bool operator==(const DocumentScripts&) const = default;
};

void document_scripts_update(DocumentScripts& scripts, ScriptsMessage message);

}  // namespace brimlet
