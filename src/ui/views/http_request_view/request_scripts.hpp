#pragma once

#include <variant>

#include "ui/views/common/text_editor.hpp"
#include "ui/views/http_request_view/scripts_message.hpp"

namespace brimlet {

// The request's scripts as their editors hold them: a send reads its action lists from these texts, so what the
// editors show is what runs.
struct DocumentScripts {
    TextEditorContent pre_request_editor;
    TextEditorContent post_response_editor;
    bool operator==(const DocumentScripts&) const = default;
};

void document_scripts_update(DocumentScripts& scripts, ScriptsMessage message);

}  // namespace brimlet
