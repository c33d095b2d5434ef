#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "codegen/code_snippet.hpp"
#include "data/app_error.hpp"
#include "data/http_request.hpp"
#include "runtime/abort_handle.hpp"
#include "ui/views/highlight_theme.hpp"
#include "ui/views/http_request_view/auth_field_edit.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/key_value_table.hpp"
#include "ui/views/text_editor.hpp"

namespace brimlet {

// The messages of one HTTP tab, in their fixed order. Rows are addressed by id, never by position.
namespace http_request_message {
struct UrlChanged { std::string text; };
struct MethodSelected { std::string text; };
struct RequestTabSelected { RequestTab tab; };
struct ResponseTabSelected { ResponseTab tab; };
struct AuthTypeSelected { AuthType kind; };
struct AuthFieldChanged { AuthFieldEdit edit; };
struct HeadersTable { KeyValueMessage message; };
struct ParamsTable { KeyValueMessage message; };
struct BodyEditorAction { EditorAction action; };
struct RawBodyTypeSelected { RawBodyType type; };
struct Send {};
struct RequestStarted {};
// Carries the history copy of the request it answers, so overlapping sends each record their own request, and
// the handle of its send: once that is aborted the answer is dropped, also when it was already on its way.
struct ResponseReceived {
    std::expected<HttpResponse, AppError> result;
    std::optional<std::string> request_json;
    std::optional<runtime::AbortHandle> send;

    ResponseReceived(std::expected<HttpResponse, AppError> result,
                     std::optional<std::string> request_json = std::nullopt,
                     std::optional<runtime::AbortHandle> send = std::nullopt)
        : result(std::move(result)), request_json(std::move(request_json)), send(std::move(send)) {}
};
struct CopyResponse {};
struct CopyResponseBody {};
struct ResponseEditorAction { EditorAction action; };
struct CopyResponseSelection {};
struct TimeoutChanged { std::string text; };
struct FollowRedirectsToggled { bool on; };
struct MaxRedirectsChanged { std::string text; };
struct BodyModeSelected { BodyMode mode; };
struct MultipartNameChanged { std::uint64_t id; std::string text; };
struct MultipartValueChanged { std::uint64_t id; std::string text; };
struct MultipartKindSelected { std::uint64_t id; MultipartKind kind; };
struct AddMultipartField {};
struct RemoveMultipartField { std::uint64_t id; };
struct MultipartFilePicked { std::uint64_t id; std::optional<std::string> path; };
struct BrowseMultipartFile { std::uint64_t id; };
struct FormKeyChanged { std::uint64_t id; std::string text; };
struct FormValueChanged { std::uint64_t id; std::string text; };
struct AddFormField {};
struct RemoveFormField { std::uint64_t id; };
struct MaxRetriesChanged { std::string text; };
struct BackoffChanged { std::string text; };
struct ProxyUrlChanged { std::string text; };
struct ProxyUsernameChanged { std::string text; };
struct ProxyPasswordChanged { std::string text; };
struct VerifySslToggled { bool on; };
struct CaCertPathChanged { std::string text; };
struct ClientCertPathChanged { std::string text; };
struct ClientKeyPathChanged { std::string text; };
struct HighlightThemeSelected { HighlightTheme theme; };
struct ShowCode {};
struct HideCode {};
struct SnippetLanguageSelected { SnippetLanguage language; };
struct CopySnippet {};
struct ResetSettings {};
struct ToggleWrap {};
struct GetAuthorization {};
struct GetToken {};
struct StartDeviceAuthorization {};
struct CopyUserCode { std::string text; };
struct CopyAccessToken { std::string text; };
struct CopyRefreshToken { std::string text; };
struct SetAutoPolling { bool on; };
struct ToggleSearch {};
struct SearchChanged { std::string text; };
struct NextMatch {};
struct PreviousMatch {};
struct SaveResponse {};
struct ResponseSaved { std::expected<std::string, std::string> result; };  // the path, or the error text
struct ToggleImage {};
struct Cancel {};
struct RequestCancelled {};
struct ClearKeychainRequested {};
struct ScriptTabSelected { ScriptTab tab; };
struct PreRequestEditorAction { EditorAction action; };
struct PostResponseEditorAction { EditorAction action; };
}  // namespace http_request_message

using HttpRequestMessage = std::variant<
    http_request_message::UrlChanged, http_request_message::MethodSelected, http_request_message::RequestTabSelected,
    http_request_message::ResponseTabSelected, http_request_message::AuthTypeSelected,
    http_request_message::AuthFieldChanged, http_request_message::HeadersTable, http_request_message::ParamsTable,
    http_request_message::BodyEditorAction, http_request_message::RawBodyTypeSelected, http_request_message::Send,
    http_request_message::RequestStarted, http_request_message::ResponseReceived, http_request_message::CopyResponse,
    http_request_message::CopyResponseBody, http_request_message::ResponseEditorAction,
    http_request_message::CopyResponseSelection, http_request_message::TimeoutChanged,
    http_request_message::FollowRedirectsToggled, http_request_message::MaxRedirectsChanged,
    http_request_message::BodyModeSelected, http_request_message::MultipartNameChanged,
    http_request_message::MultipartValueChanged, http_request_message::MultipartKindSelected,
    http_request_message::AddMultipartField, http_request_message::RemoveMultipartField,
    http_request_message::MultipartFilePicked, http_request_message::BrowseMultipartFile,
    http_request_message::FormKeyChanged, http_request_message::FormValueChanged, http_request_message::AddFormField,
    http_request_message::RemoveFormField, http_request_message::MaxRetriesChanged,
    http_request_message::BackoffChanged, http_request_message::ProxyUrlChanged,
    http_request_message::ProxyUsernameChanged, http_request_message::ProxyPasswordChanged,
    http_request_message::VerifySslToggled, http_request_message::CaCertPathChanged,
    http_request_message::ClientCertPathChanged, http_request_message::ClientKeyPathChanged,
    http_request_message::HighlightThemeSelected, http_request_message::ShowCode, http_request_message::HideCode,
    http_request_message::SnippetLanguageSelected, http_request_message::CopySnippet,
    http_request_message::ResetSettings, http_request_message::ToggleWrap, http_request_message::GetAuthorization,
    http_request_message::GetToken, http_request_message::StartDeviceAuthorization,
    http_request_message::CopyUserCode, http_request_message::CopyAccessToken,
    http_request_message::CopyRefreshToken, http_request_message::SetAutoPolling, http_request_message::ToggleSearch,
    http_request_message::SearchChanged, http_request_message::NextMatch, http_request_message::PreviousMatch,
    http_request_message::SaveResponse, http_request_message::ResponseSaved, http_request_message::ToggleImage,
    http_request_message::Cancel, http_request_message::RequestCancelled,
    http_request_message::ClearKeychainRequested, http_request_message::ScriptTabSelected,
    http_request_message::PreRequestEditorAction, http_request_message::PostResponseEditorAction>;

static_assert(std::variant_size_v<HttpRequestMessage> == 68);

}  // namespace brimlet
