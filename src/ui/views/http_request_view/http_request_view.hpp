#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/code_snippet.hpp"
#include "data/auth.hpp"
#include "data/http_request.hpp"
#include "data/request_config.hpp"
#include "protocols/scripts/script_action.hpp"
#include "runtime/abort_handle.hpp"
#include "ui/views/highlight_theme.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/key_value_table.hpp"
#include "ui/views/text_editor.hpp"

namespace brimlet {

// Encoded image bytes (PNG, JPEG, ...), shared so that copying a tab stays cheap.
struct ImageBytes {
    std::shared_ptr<const std::string> bytes;
};

// The state of one HTTP tab: the editor, the last response with its prepared display, and the tab's view choices.
struct HttpRequestView {
    // Unique among the application's tabs and kept for the tab's life: messages and task results are addressed to
    // it, so they find the tab wherever it moved and are dropped once it is closed. Copies share it.
    std::uint64_t id = 0;
    // Aborted when the tab closes: every task the tab started is linked to it, so none is applied afterwards.
    runtime::AbortHandle lifetime = runtime::new_abort_handle();
    std::string url;
    std::string method;
    KeyValueTable headers;
    KeyValueTable params;
    BodyMode body_mode = BodyMode::Text;
    RawBodyType raw_body_type = RawBodyType::Json;
    TextEditorContent body_editor;
    std::vector<MultipartRow> multipart_rows;
    std::uint64_t next_multipart_id = 0;
    std::vector<KeyValueRow> form_rows;
    std::uint64_t next_form_id = 0;
    Auth auth = auth::None{};
    RequestConfig request_config;
    std::vector<ScriptAction> pre_request_actions;
    std::vector<ScriptAction> post_response_actions;
    TextEditorContent pre_request_editor;
    TextEditorContent post_response_editor;
    RequestTab request_tab = RequestTab::Body;
    ScriptTab script_tab = ScriptTab::PreRequest;
    RequestStatus status = request_status::Idle{};
    std::optional<runtime::AbortHandle> abort_handle;
    std::optional<std::string> request_json;
    std::optional<HttpResponse> response;
    TextEditorContent response_editor;
    ResponseTab response_tab = ResponseTab::Body;
    std::optional<std::string> response_content_type;
    std::optional<std::uint16_t> response_status;
    std::optional<Duration> response_duration;
    std::optional<std::uint64_t> response_size;
    std::optional<ImageBytes> response_image;
    bool show_image = false;
    bool wrap_response = false;
    bool search_open = false;
    std::string search_text;
    std::vector<std::size_t> search_matches;  // where each match begins in the response text
    std::uint64_t current_match = 0;
    bool show_code = false;
    SnippetLanguage snippet_language = SnippetLanguage::Curl;
    TextEditorContent snippet_editor;
    HighlightTheme highlight_theme = HighlightTheme::SolarizedDark;
};

inline constexpr std::string_view default_tab_url = "https://jsonplaceholder.typicode.com/todos/1";

// A tab in its initial state with the given id: GET of the example URL, the built-in request settings, empty
// tables and editors.
HttpRequestView new_http_tab(std::uint64_t id);

// Removes every row whose id equals `id`, keeping the order of the others.
void remove_row_by_id(std::vector<MultipartRow>& rows, std::uint64_t id);
void remove_row_by_id(std::vector<KeyValueRow>& rows, std::uint64_t id);

}  // namespace brimlet
