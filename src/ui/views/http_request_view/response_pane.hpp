#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "util/app_error.hpp"
#include "data/http_request.hpp"
#include "runtime/abort_handle.hpp"
#include "ui/platform/clipboard.hpp"
#include "ui/views/common/response_search_state.hpp"
#include "ui/views/common/text_editor.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/response_pane_message.hpp"

namespace brimlet {

// Encoded image bytes (PNG, JPEG, ...), shared so that copying a tab stays cheap.
struct ImageBytes {
    std::shared_ptr<const std::string> bytes;
    bool operator==(const ImageBytes&) const = default;
};

// The response side of an HTTP tab: the state of its request, the last response with its prepared display, and
// how it is shown.
struct ResponsePane {
    RequestStatus status = request_status::Idle{};
    std::shared_ptr<const HttpResponse> response;  // shared with its history recording, a save and the preview
    TextEditorContent response_editor;  // the prepared text shown
    bool response_text_cut = false;     // that text is only the start of the response, until the user edits it
    ResponseTab response_tab = ResponseTab::Body;
    std::optional<std::string> response_content_type;  // "unknown" when the response had none
    std::optional<std::uint16_t> response_status;
    std::optional<Duration> response_duration;
    std::optional<std::uint64_t> response_size;  // body bytes before any cut
    std::optional<ImageBytes> response_image;
    bool show_image = false;
    bool wrap_response = false;
    ResponseSearch search;
};

// Copies go to `clipboard`.
void response_pane_update(ResponsePane& pane, ResponsePaneMessage message, const Clipboard& clipboard);

}  // namespace brimlet
