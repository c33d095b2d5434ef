#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "codegen/code_snippet.hpp"
#include "runtime/abort_handle.hpp"
#include "ui/views/common/text_editor.hpp"
#include "ui/views/highlight_theme.hpp"
#include "ui/views/common/left_out_credentials.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/request_document.hpp"
#include "ui/views/http_request_view/response_pane.hpp"

namespace brimlet {

// One HTTP tab: the request it edits, its response side, its own view choices and its running send.
struct HttpRequestView {
    // Unique among the application's tabs and kept for the tab's life: messages and task results are addressed to
    // it, so they find the tab wherever it moved and are dropped once it is closed. Copies share it.
    std::uint64_t id = 0;
    // Aborted when the tab closes: every task the tab started is linked to it, so none is applied afterwards.
    runtime::AbortHandle lifetime = runtime::new_abort_handle();

    RequestDocument document;
    ResponsePane response_pane;

    RequestTab request_tab = RequestTab::Body;
    ScriptTab script_tab = ScriptTab::PreRequest;
    bool show_code = false;
    SnippetLanguage snippet_language = SnippetLanguage::Curl;
    TextEditorContent snippet_editor;
    HighlightTheme highlight_theme = HighlightTheme::SolarizedDark;

    std::optional<runtime::AbortHandle> abort_handle;  // of the running send, for Cancel
    // Of the browser flows that wait for their callback, for the OAuth 2.0 form's Cancel.
    std::optional<runtime::AbortHandle> authorization_wait;
    // The authorization URL that flow waits on, which the form shows to be opened by hand; empty otherwise.
    std::string authorization_url;
    // Opened from a history entry stored without these credentials: a send waits until each has a value again.
    std::vector<LeftOutCredential> left_out;
};

// A tab in its initial state with the given id: a new request document, no response, every choice at its first.
HttpRequestView new_http_tab(std::uint64_t id);

}  // namespace brimlet
