#include "ui/views/http_request_view/request_document.hpp"

#include <utility>

#include "import/curl.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/url_params.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

bool starts_curl_command(std::string_view text) {
    // Leading white space is skipped; "curl" must be lower case and followed by exactly one space.
    return trim_unicode_space_start(text).starts_with("curl ");
}

void url_changed(RequestDocument& document, std::string text) {
    if (starts_curl_command(text)) {
        // A text that does not read as a command stays as typed; nothing is reported.
        if (auto command = parse_curl_command(text)) {
            return apply_pasted_request(document, document_from_curl(std::move(*command)));
        }
        document.url = std::move(text);
        return;
    }
    set_url_and_mirror_query(document, std::move(text));
}

}  // namespace

std::optional<CurlBodyFile> pasted_body_file(std::string_view text) {
    if (!starts_curl_command(text)) return std::nullopt;
    auto command = parse_curl_command(text);
    if (!command) return std::nullopt;
    return command->body_file;
}

void apply_pasted_body_file(RequestBody& body, const CurlBodyFile& file, std::string data) {
    if (body.body_mode != BodyMode::Text || body.body_editor.text != "@" + file.path) return;
    if (file.strip_line_breaks) {
        std::erase_if(data, [](char c) { return c == '\r' || c == '\n'; });
        body.body_editor = text_editor_with_text(std::move(data));
        return;
    }
    body.body_mode = BodyMode::Binary;
    body.binary_file = file.path;
    body.body_editor = text_editor_with_text("");
}

RequestDocument new_request_document() {
    RequestDocument document;
    document.url = std::string(default_tab_url);
    document.headers = new_key_value_table("Add Header");
    document.params = new_key_value_table("Add Param");
    document.body = new_request_body();
    document.request_config = request_config_default();
    return document;
}

void request_document_update(RequestDocument& document, DocumentMessage message) {
    std::visit(
        overloaded{
            [&](document_msg::UrlChanged& msg) { url_changed(document, std::move(msg.text)); },
            [&](document_msg::MethodSelected& msg) { document.method = std::move(msg.text); },
            [&](document_msg::HeadersTable& msg) { key_value_table_update(document.headers, std::move(msg.message)); },
            [&](document_msg::ParamsTable& msg) {
                key_value_table_update(document.params, std::move(msg.message));
                show_rows_query_in_url(document);
            },
        },
        message);
}

}  // namespace brimlet
