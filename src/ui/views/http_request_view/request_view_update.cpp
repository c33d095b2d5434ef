/*
 * Applies one message to a tab by handing it to the update of the part that owns the state, with
 * only the references that part needs. The tab's view choices, the generated snippet and the auth
 * copy buttons are handled here. The message is taken by value and visited as an lvalue, so each
 * handler can move its payload onward.
 */
#include "ui/views/http_request_view/request_view_update.hpp"

#include <utility>

#include "codegen/code_snippet.hpp"
#include "ui/views/common/auth_editing.hpp"
#include "ui/views/common/request_settings.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// Rebuilds the snippet from the document as it is at this moment. Within these updates that
// happens only on ShowCode and on a language change, so later document edits leave the snippet
// text as it was.
void refresh_snippet(HttpRequestView& tab) {
    auto request = build_http_request(tab.document);
    // A document that yields no request leaves the earlier snippet text in place.
    if (!request) return;
    tab.snippet_editor = text_editor_with_text(generate_code_snippet(*request, tab.snippet_language));
}

// The tab's own view choices and the snippet.
void tab_view_update(HttpRequestView& tab, TabViewMessage message, const Clipboard& clipboard) {
    std::visit(overloaded{
                   [&](http_msg::RequestTabSelected& msg) { tab.request_tab = msg.tab; },
                   [&](http_msg::ScriptTabSelected& msg) { tab.script_tab = msg.tab; },
                   [&](http_msg::HighlightThemeSelected& msg) { tab.highlight_theme = msg.theme; },
                   [&](http_msg::ShowCode&) {
                       tab.show_code = true;
                       refresh_snippet(tab);
                   },
                   [&](http_msg::HideCode&) { tab.show_code = false; },
                   [&](http_msg::SnippetLanguageSelected& msg) {
                       // The language must be stored first, because refresh_snippet reads it from
                       // the tab.
                       tab.snippet_language = msg.language;
                       refresh_snippet(tab);
                   },
                   [&](http_msg::CopySnippet&) { write_clipboard_text(clipboard, tab.snippet_editor.text); },
               },
               message);
}

// The OAuth 2.0 form's copy buttons; its flow buttons belong to the send handler.
void auth_action_update(AuthAction action, const Clipboard& clipboard) {
    // The named copy handlers are preferred over the generic one, which swallows every other
    // action. A new AuthAction alternative therefore compiles without a handler and does nothing
    // here.
    std::visit(overloaded{
                   [&](http_msg::CopyUserCode& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
                   [&](http_msg::CopyAccessToken& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
                   [&](http_msg::CopyRefreshToken& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
                   [&](http_msg::CopyAuthorizationUrl& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
                   [](auto&) {},
               },
               action);
}

}  // namespace

void request_view_update(HttpRequestView& tab, HttpRequestMessage message) {
    request_view_update(tab, std::move(message), Clipboard{});
}

void request_view_update(HttpRequestView& tab, HttpRequestMessage message, const Clipboard& clipboard) {
    RequestDocument& document = tab.document;
    ResponsePane& pane = tab.response_pane;
    std::visit(overloaded{
                   [&](DocumentMessage& msg) { request_document_update(document, std::move(msg)); },
                   [&](BodyMessage& msg) { request_body_update(document.body, std::move(msg)); },
                   [&](AuthMessage& msg) { auth_update(document.auth, std::move(msg)); },
                   [&](AuthAction& msg) { auth_action_update(std::move(msg), clipboard); },
                   [&](SettingsMessage& msg) { request_settings_update(document.request_config, std::move(msg)); },
                   [&](ScriptsMessage& msg) { document_scripts_update(document.scripts, std::move(msg)); },
                   [&](ResponsePaneMessage& msg) { response_pane_update(pane, std::move(msg), clipboard); },
                   [&](SearchMessage& msg) {
                       // The search runs over the text in the editor, so for a response that was
                       // cut it covers only the part shown.
                       response_search_update(pane.search, std::move(msg), pane.response_editor.text);
                   },
                   [&](TabViewMessage& msg) { tab_view_update(tab, std::move(msg), clipboard); },
                   [](SendHandlerMessage&) {},
               },
               message);
}

}  // namespace brimlet
