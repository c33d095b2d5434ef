#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/code_snippet.hpp"
#include "ui/views/common/glyph_label.hpp"
#include "ui/views/highlight/syntax.hpp"
#include "ui/views/http_request_view/http_request_message.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

// What the request editor shows, decided from the request document and the tab's choices.

inline constexpr std::array<RequestTab, 6> all_request_tabs = {RequestTab::Body,          RequestTab::Headers,
                                                               RequestTab::Params,        RequestTab::Authorization,
                                                               RequestTab::Scripts,       RequestTab::Settings};
inline constexpr std::array<BodyMode, 4> all_body_modes = {BodyMode::Text, BodyMode::Multipart,
                                                           BodyMode::FormUrlEncoded, BodyMode::Binary};
inline constexpr std::array<RawBodyType, 4> all_raw_body_types = {RawBodyType::Json, RawBodyType::Text,
                                                                  RawBodyType::Html, RawBodyType::Xml};
inline constexpr std::array<MultipartKind, 2> all_multipart_kinds = {MultipartKind::Text, MultipartKind::File};
inline constexpr std::array<SnippetLanguage, 4> all_snippet_languages = {
    SnippetLanguage::Curl, SnippetLanguage::Python, SnippetLanguage::JavaScript, SnippetLanguage::Rust};

std::string_view request_tab_label(RequestTab tab);
std::string_view body_mode_label(BodyMode mode);
std::string_view raw_body_type_label(RawBodyType type);
std::string_view multipart_kind_label(MultipartKind kind);
std::string_view script_tab_label(ScriptTab tab);

// The highlighter language of the body editor and of the snippet editor.
highlight::Language raw_body_type_language(RawBodyType type);
highlight::Language snippet_language_highlight(SnippetLanguage language);

// The method picker's fixed options, in list order.
const std::vector<std::string>& method_options();

inline constexpr std::string_view url_placeholder = "URL or paste cURL command";
inline constexpr std::string_view plaintext_credentials_warning = "Warning: Sending credentials over plaintext HTTP";
inline constexpr std::string_view scripts_help_text =
    "Define actions as a JSON array. Supported: set_variable, set_header, remove_header, set_body, set_url, "
    "set_method, assert_status, assert_header, assert_body, extract_json, extract_header, log, delay.";

struct UrlBarModel {
    std::vector<std::string> method_options;
    std::string selected_method;  // may be a text outside the options (a curl import's method)
    GlyphLabel send_button;       // " Send", or " Cancel" while sending
    HttpRequestMessage send_message;
    GlyphLabel code_button;
};

// The method as typed, and Send or Cancel by the state of the request.
UrlBarModel url_bar_model(const RequestDocument& document, const RequestStatus& status);

// The warning shows when the URL's first seven bytes are exactly "http://" and some authentication is set.
bool shows_plaintext_credentials_warning(std::string_view url, const Auth& auth);

// Which script editor the Scripts page shows; its button is drawn as the primary one.
inline bool script_button_is_primary(ScriptTab shown, ScriptTab button) { return shown == button; }

}  // namespace brimlet
