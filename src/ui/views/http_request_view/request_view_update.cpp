#include "ui/views/http_request_view/request_view_update.hpp"

#include <type_traits>
#include <utility>

#include "codegen/code_snippet.hpp"
#include "ui/views/common/variant_parts.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace m = http_request_message;

namespace {

void refresh_snippet(HttpRequestView& tab) {
    auto request = build_http_request(tab.document);
    if (!request) return;
    tab.snippet_editor = text_editor_with_text(generate_code_snippet(*request, tab.snippet_language));
}

// The tab's own view choices and the snippet.
void tab_view_update(HttpRequestView& tab, TabViewMessage message, const Clipboard& clipboard) {
    std::visit(overloaded{
                   [&](m::RequestTabSelected& msg) { tab.request_tab = msg.tab; },
                   [&](m::ScriptTabSelected& msg) { tab.script_tab = msg.tab; },
                   [&](m::HighlightThemeSelected& msg) { tab.highlight_theme = msg.theme; },
                   [&](m::ShowCode&) {
                       tab.show_code = true;
                       refresh_snippet(tab);
                   },
                   [&](m::HideCode&) { tab.show_code = false; },
                   [&](m::SnippetLanguageSelected& msg) {
                       tab.snippet_language = msg.language;
                       refresh_snippet(tab);
                   },
                   [&](m::CopySnippet&) { write_clipboard_text(clipboard, tab.snippet_editor.text); },
               },
               message);
}

// The OAuth 2.0 form's copy buttons; its flow buttons belong to the send handler.
void auth_action_update(AuthAction action, const Clipboard& clipboard) {
    std::visit(overloaded{
                   [&](m::CopyUserCode& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
                   [&](m::CopyAccessToken& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
                   [&](m::CopyRefreshToken& msg) { write_clipboard_text(clipboard, std::move(msg.text)); },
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
    std::visit(
        [&](auto& msg) {
            using T = std::decay_t<decltype(msg)>;
            if constexpr (is_alternative_of<T, DocumentMessage>) {
                request_document_update(document, std::move(msg));
            } else if constexpr (is_alternative_of<T, BodyMessage>) {
                request_body_update(document.body, std::move(msg));
            } else if constexpr (is_alternative_of<T, AuthMessage>) {
                auth_update(document.auth, std::move(msg));
            } else if constexpr (is_alternative_of<T, SettingsMessage>) {
                request_settings_update(document.request_config, std::move(msg));
            } else if constexpr (is_alternative_of<T, ScriptsMessage>) {
                document_scripts_update(document.scripts, std::move(msg));
            } else if constexpr (is_alternative_of<T, ResponsePaneMessage>) {
                response_pane_update(pane, std::move(msg), clipboard);
            } else if constexpr (is_alternative_of<T, SearchMessage>) {
                response_search_update(pane.search, std::move(msg), pane.response_editor.text);
            } else if constexpr (is_alternative_of<T, TabViewMessage>) {
                tab_view_update(tab, std::move(msg), clipboard);
            } else if constexpr (is_alternative_of<T, AuthAction>) {
                auth_action_update(std::move(msg), clipboard);
            } else {
                static_assert(is_alternative_of<T, SendHandlerMessage>, "every message belongs to a part");
            }
        },
        message);
}

}  // namespace brimlet
