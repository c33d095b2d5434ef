#include "ui/views/http_request_view/request_editor_view_model.hpp"

#include <variant>

namespace brimlet {

std::string_view request_tab_label(RequestTab tab) {
    switch (tab) {
        case RequestTab::Body: return "Body";
        case RequestTab::Headers: return "Headers";
        case RequestTab::Params: return "Params";
        case RequestTab::Authorization: return "Authorization";
        case RequestTab::Scripts: return "Scripts";
        case RequestTab::Settings: return "Settings";
    }
    return "Body";
}

std::string_view body_mode_label(BodyMode mode) {
    switch (mode) {
        case BodyMode::Text: return "Text";
        case BodyMode::Multipart: return "Multipart/Form-Data";
        case BodyMode::FormUrlEncoded: return "Form URL-Encoded";
        case BodyMode::Binary: return "Binary File";
    }
    return "Text";
}

std::string_view raw_body_type_label(RawBodyType type) {
    switch (type) {
        case RawBodyType::Json: return "JSON";
        case RawBodyType::Text: return "Text";
        case RawBodyType::Html: return "HTML";
        case RawBodyType::Xml: return "XML";
    }
    return "JSON";
}

std::string_view multipart_kind_label(MultipartKind kind) { return kind == MultipartKind::File ? "File" : "Text"; }

std::string_view script_tab_label(ScriptTab tab) {
    return tab == ScriptTab::PostResponse ? "Post-response" : "Pre-request";
}

highlight::Language raw_body_type_language(RawBodyType type) {
    switch (type) {
        case RawBodyType::Json: return highlight::Language::Json;
        case RawBodyType::Text: return highlight::Language::Text;
        case RawBodyType::Html: return highlight::Language::Html;
        case RawBodyType::Xml: return highlight::Language::Xml;
    }
    return highlight::Language::Text;
}

highlight::Language snippet_language_highlight(SnippetLanguage language) {
    switch (language) {
        case SnippetLanguage::Curl: return highlight::Language::Sh;
        case SnippetLanguage::Python: return highlight::Language::Python;
        case SnippetLanguage::JavaScript: return highlight::Language::JavaScript;
        case SnippetLanguage::Rust: return highlight::Language::Rust;
    }
    return highlight::Language::Sh;
}

const std::vector<std::string>& method_options() {
    static const std::vector<std::string> options = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"};
    return options;
}

UrlBarModel url_bar_model(const RequestDocument& document, const RequestStatus& status) {
    const bool sending = std::holds_alternative<request_status::Sending>(status);
    UrlBarModel model{
        .method_options = method_options(),
        .selected_method = document.method,
        .send_button = sending ? GlyphLabel{"x", " Cancel"} : GlyphLabel{"send", " Send"},
        .send_message = sending ? HttpRequestMessage(http_msg::Cancel{})
                                : HttpRequestMessage(http_msg::Send{}),
        .code_button = GlyphLabel{"code", " Code"},
    };
    return model;
}

bool shows_plaintext_credentials_warning(std::string_view url, const Auth& auth) {
    return url.starts_with("http://") && !std::holds_alternative<auth::None>(auth);
}

}  // namespace brimlet
