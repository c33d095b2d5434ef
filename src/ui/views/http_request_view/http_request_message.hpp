#pragma once

#include <expected>
#include <string>
#include <variant>

#include "codegen/code_snippet.hpp"
#include "ui/views/common/auth_editing.hpp"
#include "ui/views/common/request_settings.hpp"
#include "ui/views/common/response_search_state.hpp"
#include "ui/views/highlight_theme.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/request_body.hpp"
#include "ui/views/http_request_view/request_document.hpp"
#include "ui/views/http_request_view/request_scripts.hpp"
#include "ui/views/http_request_view/response_pane.hpp"

namespace brimlet {

// The messages of one HTTP tab. Most belong to a part of the tab (the request document with its body, auth,
// settings and scripts; the response pane with its search) and are declared with it; the rest are the tab's own
// view choices and the messages that reach outside the tab (sending, dialogs, OAuth 2.0, the keychain).
namespace http_request_message {
using namespace document_message;
using namespace body_message;
using namespace auth_message;
using namespace auth_action;
using namespace settings_message;
using namespace scripts_message;
using namespace response_message;
using namespace search_message;

struct RequestTabSelected {
    RequestTab tab = RequestTab::Body;
    bool operator==(const RequestTabSelected&) const = default;
};
struct ScriptTabSelected {
    ScriptTab tab = ScriptTab::PreRequest;
    bool operator==(const ScriptTabSelected&) const = default;
};
struct HighlightThemeSelected {
    HighlightTheme theme = HighlightTheme::SolarizedDark;
    bool operator==(const HighlightThemeSelected&) const = default;
};
struct ShowCode {
    bool operator==(const ShowCode&) const = default;
};
struct HideCode {
    bool operator==(const HideCode&) const = default;
};
struct SnippetLanguageSelected {
    SnippetLanguage language = SnippetLanguage::Curl;
    bool operator==(const SnippetLanguageSelected&) const = default;
};
struct CopySnippet {
    bool operator==(const CopySnippet&) const = default;
};

struct Send {
    bool operator==(const Send&) const = default;
};
struct Cancel {
    bool operator==(const Cancel&) const = default;
};
struct BrowseMultipartFile {
    std::uint64_t id = 0;
    bool operator==(const BrowseMultipartFile&) const = default;
};
struct SaveResponse {
    bool operator==(const SaveResponse&) const = default;
};
struct ResponseSaved {
    std::expected<std::string, std::string> result;  // the path, or the error text
    bool operator==(const ResponseSaved&) const = default;
};
struct ClearKeychainRequested {
    bool operator==(const ClearKeychainRequested&) const = default;
};
}  // namespace http_request_message

// The tab's own view choices.
using TabViewMessage =
    std::variant<http_request_message::RequestTabSelected, http_request_message::ScriptTabSelected,
                 http_request_message::HighlightThemeSelected, http_request_message::ShowCode,
                 http_request_message::HideCode, http_request_message::SnippetLanguageSelected,
                 http_request_message::CopySnippet>;

// The messages the send handler takes; the tab's update leaves them alone.
using SendHandlerMessage =
    std::variant<http_request_message::Send, http_request_message::Cancel, http_request_message::BrowseMultipartFile,
                 http_request_message::SaveResponse, http_request_message::ResponseSaved,
                 http_request_message::ClearKeychainRequested>;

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
