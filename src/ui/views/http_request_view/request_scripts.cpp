/*
 * Routes one script editor message to the editor it names. The visitor takes the message by
 * reference from a by-value copy, so the action inside can be moved on rather than copied.
 */
#include "ui/views/http_request_view/request_scripts.hpp"

#include <utility>

#include "util/overloaded.hpp"

namespace brimlet {

void document_scripts_update(DocumentScripts& scripts, ScriptsMessage message) {
    std::visit(overloaded{
                   [&](scripts_msg::PreRequestEditorAction& msg) {
                       apply_editor_action(scripts.pre_request_editor, std::move(msg.action));
                   },
                   [&](scripts_msg::PostResponseEditorAction& msg) {
                       apply_editor_action(scripts.post_response_editor, std::move(msg.action));
                   },
               },
               message);
}

}  // namespace brimlet
