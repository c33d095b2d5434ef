#pragma once

#include <string>
#include <variant>

#include "codegen/code_snippet.hpp"
#include "import/curl.hpp"
#include "ui/views/common/auth_message.hpp"
#include "ui/views/common/search_message.hpp"
#include "ui/views/common/settings_message.hpp"
#include "ui/views/highlight_theme.hpp"
#include "ui/views/http_request_view/body_message.hpp"
#include "ui/views/http_request_view/document_message.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/response_pane_message.hpp"
#include "ui/views/http_request_view/scripts_message.hpp"
#include "util/result.hpp"

namespace brimlet {

// The messages of one HTTP tab. Most belong to a part of the tab (the request document with its body, auth,
// settings and scripts; the response pane with its search) and are declared in that part's message header; the rest
// are the tab's own view choices and the messages that reach outside the tab (sending, dialogs, the keychain). Each
// message has one name: a part's message is written with its part's namespace (document_msg::UrlChanged).
namespace http_msg {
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
    Result<std::string> result;  // the path, or why there is none (a Cancelled error when the dialog was cancelled)
    bool operator==(const ResponseSaved&) const = default;
};
struct ClearKeychainRequested {
    bool operator==(const ClearKeychainRequested&) const = default;
};
struct BrowseBinaryFile {
    bool operator==(const BrowseBinaryFile&) const = default;
};
// What reading the file of pasted curl data gave: the data for a text file, nothing for a binary one (read while
// it is sent), or IoError "Cannot read file {path}: {reason}".
struct PastedBodyFileRead {
    CurlBodyFile file;
    Result<std::string> result;
    bool operator==(const PastedBodyFileRead&) const = default;
};
}  // namespace http_msg

// The tab's own view choices.
using TabViewMessage =
    std::variant<http_msg::RequestTabSelected, http_msg::ScriptTabSelected,
                 http_msg::HighlightThemeSelected, http_msg::ShowCode,
                 http_msg::HideCode, http_msg::SnippetLanguageSelected,
                 http_msg::CopySnippet>;

// The messages the send handler takes; the tab's update leaves them alone.
using SendHandlerMessage =
    std::variant<http_msg::Send, http_msg::Cancel, http_msg::BrowseMultipartFile,
                 http_msg::SaveResponse, http_msg::ResponseSaved,
                 http_msg::ClearKeychainRequested, http_msg::BrowseBinaryFile,
                 http_msg::PastedBodyFileRead>;

// One case per part; a part's message converts to the tab's message as it is.
using HttpRequestMessageVariant =
    std::variant<DocumentMessage, BodyMessage, AuthMessage, AuthAction, SettingsMessage, ScriptsMessage,
                 ResponsePaneMessage, SearchMessage, TabViewMessage, SendHandlerMessage>;

// A class of its own so that its copies, moves and destruction are compiled once (http_request_message.cpp), not in
// every file that passes one on.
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
