#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "util/app_error.hpp"
#include "data/http_request.hpp"
#include "runtime/abort_handle.hpp"
#include "ui/views/common/text_editor.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/recorded_request.hpp"

namespace brimlet {

// The response pane's messages: the send's progress and result, and how the response is shown and copied.
namespace response_msg {
// The send has started: the previous response goes, the search stays.
struct RequestStarted {
    bool operator==(const RequestStarted&) const = default;
};
// Carries the history copy of the request it answers, so overlapping sends each record their own request (shared,
// not copied, on its way to the history), and the handle of its send: once that is aborted the answer is dropped,
// also when it was already on its way.
struct ResponseReceived {
    std::expected<HttpResponse, AppError> result;
    std::shared_ptr<const RecordedRequest> recorded;
    std::optional<runtime::AbortHandle> send;

    ResponseReceived(std::expected<HttpResponse, AppError> result,
                     std::shared_ptr<const RecordedRequest> recorded = nullptr,
                     std::optional<runtime::AbortHandle> send = std::nullopt)
        : result(std::move(result)), recorded(std::move(recorded)), send(std::move(send)) {}
    bool operator==(const ResponseReceived&) const = default;
};
// The send stopped before it went out: its reason takes the place of the earlier result, as a failed send's does.
struct SendFailed {
    std::string text;
    bool operator==(const SendFailed&) const = default;
};
struct RequestCancelled {
    bool operator==(const RequestCancelled&) const = default;
};
struct ResponseTabSelected {
    ResponseTab tab = ResponseTab::Body;
    bool operator==(const ResponseTabSelected&) const = default;
};
// The shown text when done, the error text after an error.
struct CopyResponse {
    bool operator==(const CopyResponse&) const = default;
};
struct CopyResponseBody {
    bool operator==(const CopyResponseBody&) const = default;
};
struct ResponseEditorAction {
    EditorAction action;
    bool operator==(const ResponseEditorAction&) const = default;
};
struct CopyResponseSelection {
    bool operator==(const CopyResponseSelection&) const = default;
};
struct ToggleWrap {
    bool operator==(const ToggleWrap&) const = default;
};
struct ToggleImage {
    bool operator==(const ToggleImage&) const = default;
};
}  // namespace response_msg

using ResponsePaneMessage =
    std::variant<response_msg::RequestStarted, response_msg::ResponseReceived,
                 response_msg::SendFailed, response_msg::RequestCancelled, response_msg::ResponseTabSelected,
                 response_msg::CopyResponse, response_msg::CopyResponseBody,
                 response_msg::ResponseEditorAction, response_msg::CopyResponseSelection,
                 response_msg::ToggleWrap, response_msg::ToggleImage>;

}  // namespace brimlet
