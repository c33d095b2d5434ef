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
struct UrlChanged {
    std::string text;
    bool operator==(const UrlChanged&) const = default;
};
struct MethodSelected {
    std::string text;
    bool operator==(const MethodSelected&) const = default;
};
struct RequestTabSelected {
    RequestTab tab;
    bool operator==(const RequestTabSelected&) const = default;
};
struct ResponseTabSelected {
    ResponseTab tab;
    bool operator==(const ResponseTabSelected&) const = default;
};
struct AuthTypeSelected {
    AuthType kind;
    bool operator==(const AuthTypeSelected&) const = default;
};
struct AuthFieldChanged {
    AuthFieldEdit edit;
    bool operator==(const AuthFieldChanged&) const = default;
};
struct HeadersTable {
    KeyValueMessage message;
    bool operator==(const HeadersTable&) const = default;
};
struct ParamsTable {
    KeyValueMessage message;
    bool operator==(const ParamsTable&) const = default;
};
struct BodyEditorAction {
    EditorAction action;
    bool operator==(const BodyEditorAction&) const = default;
};
struct RawBodyTypeSelected {
    RawBodyType type;
    bool operator==(const RawBodyTypeSelected&) const = default;
};
struct Send {
    bool operator==(const Send&) const = default;
};
struct RequestStarted {
    bool operator==(const RequestStarted&) const = default;
};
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
    bool operator==(const ResponseReceived&) const = default;
};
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
struct TimeoutChanged {
    std::string text;
    bool operator==(const TimeoutChanged&) const = default;
};
struct FollowRedirectsToggled {
    bool on;
    bool operator==(const FollowRedirectsToggled&) const = default;
};
struct MaxRedirectsChanged {
    std::string text;
    bool operator==(const MaxRedirectsChanged&) const = default;
};
struct BodyModeSelected {
    BodyMode mode;
    bool operator==(const BodyModeSelected&) const = default;
};
struct MultipartNameChanged {
    std::uint64_t id;
    std::string text;
    bool operator==(const MultipartNameChanged&) const = default;
};
struct MultipartValueChanged {
    std::uint64_t id;
    std::string text;
    bool operator==(const MultipartValueChanged&) const = default;
};
struct MultipartKindSelected {
    std::uint64_t id;
    MultipartKind kind;
    bool operator==(const MultipartKindSelected&) const = default;
};
struct AddMultipartField {
    bool operator==(const AddMultipartField&) const = default;
};
struct RemoveMultipartField {
    std::uint64_t id;
    bool operator==(const RemoveMultipartField&) const = default;
};
struct MultipartFilePicked {
    std::uint64_t id;
    std::optional<std::string> path;
    bool operator==(const MultipartFilePicked&) const = default;
};
struct BrowseMultipartFile {
    std::uint64_t id;
    bool operator==(const BrowseMultipartFile&) const = default;
};
struct FormKeyChanged {
    std::uint64_t id;
    std::string text;
    bool operator==(const FormKeyChanged&) const = default;
};
struct FormValueChanged {
    std::uint64_t id;
    std::string text;
    bool operator==(const FormValueChanged&) const = default;
};
struct AddFormField {
    bool operator==(const AddFormField&) const = default;
};
struct RemoveFormField {
    std::uint64_t id;
    bool operator==(const RemoveFormField&) const = default;
};
struct MaxRetriesChanged {
    std::string text;
    bool operator==(const MaxRetriesChanged&) const = default;
};
struct BackoffChanged {
    std::string text;
    bool operator==(const BackoffChanged&) const = default;
};
struct ProxyUrlChanged {
    std::string text;
    bool operator==(const ProxyUrlChanged&) const = default;
};
struct ProxyUsernameChanged {
    std::string text;
    bool operator==(const ProxyUsernameChanged&) const = default;
};
struct ProxyPasswordChanged {
    std::string text;
    bool operator==(const ProxyPasswordChanged&) const = default;
};
struct VerifySslToggled {
    bool on;
    bool operator==(const VerifySslToggled&) const = default;
};
struct CaCertPathChanged {
    std::string text;
    bool operator==(const CaCertPathChanged&) const = default;
};
struct ClientCertPathChanged {
    std::string text;
    bool operator==(const ClientCertPathChanged&) const = default;
};
struct ClientKeyPathChanged {
    std::string text;
    bool operator==(const ClientKeyPathChanged&) const = default;
};
struct HighlightThemeSelected {
    HighlightTheme theme;
    bool operator==(const HighlightThemeSelected&) const = default;
};
struct ShowCode {
    bool operator==(const ShowCode&) const = default;
};
struct HideCode {
    bool operator==(const HideCode&) const = default;
};
struct SnippetLanguageSelected {
    SnippetLanguage language;
    bool operator==(const SnippetLanguageSelected&) const = default;
};
struct CopySnippet {
    bool operator==(const CopySnippet&) const = default;
};
struct ResetSettings {
    bool operator==(const ResetSettings&) const = default;
};
struct ToggleWrap {
    bool operator==(const ToggleWrap&) const = default;
};
struct GetAuthorization {
    bool operator==(const GetAuthorization&) const = default;
};
struct GetToken {
    bool operator==(const GetToken&) const = default;
};
struct StartDeviceAuthorization {
    bool operator==(const StartDeviceAuthorization&) const = default;
};
struct CopyUserCode {
    std::string text;
    bool operator==(const CopyUserCode&) const = default;
};
struct CopyAccessToken {
    std::string text;
    bool operator==(const CopyAccessToken&) const = default;
};
struct CopyRefreshToken {
    std::string text;
    bool operator==(const CopyRefreshToken&) const = default;
};
struct SetAutoPolling {
    bool on;
    bool operator==(const SetAutoPolling&) const = default;
};
struct ToggleSearch {
    bool operator==(const ToggleSearch&) const = default;
};
struct SearchChanged {
    std::string text;
    bool operator==(const SearchChanged&) const = default;
};
struct NextMatch {
    bool operator==(const NextMatch&) const = default;
};
struct PreviousMatch {
    bool operator==(const PreviousMatch&) const = default;
};
struct SaveResponse {
    bool operator==(const SaveResponse&) const = default;
};
struct ResponseSaved {
    std::expected<std::string, std::string> result;  // the path, or the error text
    bool operator==(const ResponseSaved&) const = default;
};
struct ToggleImage {
    bool operator==(const ToggleImage&) const = default;
};
struct Cancel {
    bool operator==(const Cancel&) const = default;
};
struct RequestCancelled {
    bool operator==(const RequestCancelled&) const = default;
};
struct ClearKeychainRequested {
    bool operator==(const ClearKeychainRequested&) const = default;
};
struct ScriptTabSelected {
    ScriptTab tab;
    bool operator==(const ScriptTabSelected&) const = default;
};
struct PreRequestEditorAction {
    EditorAction action;
    bool operator==(const PreRequestEditorAction&) const = default;
};
struct PostResponseEditorAction {
    EditorAction action;
    bool operator==(const PostResponseEditorAction&) const = default;
};
}  // namespace http_request_message

using HttpRequestMessageVariant = std::variant<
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

// A class of its own so that its copies, moves and destruction are compiled once (message.cpp), not in every
// file that passes one on.
struct HttpRequestMessage : HttpRequestMessageVariant {
    using HttpRequestMessageVariant::HttpRequestMessageVariant;
    HttpRequestMessage(const HttpRequestMessage&);
    HttpRequestMessage(HttpRequestMessage&&) noexcept;
    HttpRequestMessage& operator=(const HttpRequestMessage&);
    HttpRequestMessage& operator=(HttpRequestMessage&&) noexcept;
    ~HttpRequestMessage();
    friend bool operator==(const HttpRequestMessage&, const HttpRequestMessage&);
};

}  // namespace brimlet
