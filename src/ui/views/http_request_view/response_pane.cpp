/*
 * Keeps the response side of a tab in step with its send and with the user's viewing choices. A
 * send moves the status to Sending, then to Done with a prepared display or to Error with a text,
 * and the previous response is cleared on the way. The copy handlers depend on that status and on
 * whether the shown text is only the start of the body.
 */
#include "ui/views/http_request_view/response_pane.hpp"

#include <utility>

#include <fmt/format.h>

#include "ui/views/common/response_display.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// Leaves the status, the search, the image and show_image alone; callers that must drop the
// preview reset those two themselves.
void clear_response(ResponsePane& pane) {
    pane.response.reset();
    pane.response_content_type.reset();
    pane.response_status.reset();
    pane.response_duration.reset();
    pane.response_size.reset();
    pane.response_editor = TextEditorContent{};
    pane.response_text_cut = false;
}

// What a copy of the body takes: the whole response while the viewer shows only its start, else the text shown.
std::string copied_body(const ResponsePane& pane) {
    // Once response_text_cut is false the editor text is what gets copied, including the user's
    // edits.
    if (pane.response_text_cut && pane.response) return whole_response_text(*pane.response);
    return pane.response_editor.text;
}

// The check comes before the action is applied, since it needs the text as it was and since `edit`
// points into `action`, which is moved from below. Cursor moves and edits that change nothing keep
// the cut flag, so a copy still takes the whole response.
void edit_response_text(ResponsePane& pane, EditorAction action) {
    // Once edited, the text on screen is what the user means to copy.
    if (const auto* edit = std::get_if<editor_action::Edit>(&action); edit && edit_changes_text(pane.response_editor, *edit)) {
        pane.response_text_cut = false;
    }
    apply_editor_action(pane.response_editor, std::move(action));
}

void show_error(ResponsePane& pane, std::string_view text) {
    // The prefix is stored in the status, so copying an error copies it too: "timeout" becomes
    // "Error: timeout".
    pane.status = request_status::Error{fmt::format("Error: {}", text)};
    clear_response(pane);
}

void show_response(ResponsePane& pane, std::expected<HttpResponse, AppError> result) {
    if (!result) return show_error(pane, app_error_display(result.error()));
    // The response moves into shared, immutable storage first, because the preview below points
    // into it.
    auto response = std::make_shared<const HttpResponse>(std::move(*result));
    ResponseDisplay display = prepare_response_display(*response);
    pane.response_status = response->status;
    pane.response_duration = response->duration;
    pane.response_size = response->size;
    pane.response_content_type = std::move(display.content_type);
    // The preview belongs to this response only; a response without one leaves none behind. It shows the body's
    // own bytes.
    if (display.image) {
        // This shared_ptr points at the body but shares ownership of the whole response, so no
        // bytes are copied and the response lives as long as the preview does.
        pane.response_image = ImageBytes{std::shared_ptr<const std::string>(response, &response->body)};
        pane.show_image = true;
    } else {
        pane.response_image.reset();
    }
    pane.response_editor = text_editor_with_text(std::move(display.text));
    pane.response_text_cut = display.cut;
    // Moved last, because the lines above still read from `response`.
    pane.response = std::move(response);
    pane.status = request_status::Done{};
}

}  // namespace

void response_pane_update(ResponsePane& pane, ResponsePaneMessage message, const Clipboard& clipboard) {
    std::visit(overloaded{
                   [&](response_msg::RequestStarted&) {
                       pane.status = request_status::Sending{};
                       clear_response(pane);
                       pane.response_image.reset();
                       pane.show_image = false;
                   },
                   [&](response_msg::ResponseReceived& msg) { show_response(pane, std::move(msg.result)); },
                   [&](response_msg::SendFailed& msg) {
                       show_error(pane, msg.text);
                       pane.response_image.reset();
                       pane.show_image = false;
                   },
                   [&](response_msg::RequestCancelled&) { pane.status = request_status::Idle{}; },
                   [&](response_msg::ResponseTabSelected& msg) { pane.response_tab = msg.tab; },
                   [&](response_msg::CopyResponse&) {
                       // While Idle or Sending neither branch applies and the clipboard keeps its
                       // content.
                       if (std::holds_alternative<request_status::Done>(pane.status)) {
                           write_clipboard_text(clipboard, copied_body(pane));
                       } else if (const auto* error = std::get_if<request_status::Error>(&pane.status)) {
                           write_clipboard_text(clipboard, error->text);
                       }
                   },
                   [&](response_msg::CopyResponseBody&) {
                       // Goes by the shown text and not by the status; after an error the editor
                       // is empty, so nothing is written.
                       if (!pane.response_editor.text.empty()) write_clipboard_text(clipboard, copied_body(pane));
                   },
                   [&](response_msg::ResponseEditorAction& msg) { edit_response_text(pane, std::move(msg.action)); },
                   [&](response_msg::CopyResponseSelection&) {
                       std::string selection = selected_text(pane.response_editor);
                       // An empty selection must not overwrite what the clipboard holds.
                       if (!selection.empty()) write_clipboard_text(clipboard, std::move(selection));
                   },
                   [&](response_msg::ToggleWrap&) { pane.wrap_response = !pane.wrap_response; },
                   [&](response_msg::ToggleImage&) { pane.show_image = !pane.show_image; },
               },
               message);
}

}  // namespace brimlet
