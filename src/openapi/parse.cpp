/*
 * Turns a description's text into converted endpoints: the first significant character chooses the
 * reader, the reader builds the whole tree, and the tree's version member chooses the converter.
 * Errors from either reader are wrapped as parse errors on the way out.
 */
#include "openapi/parse.hpp"

#include <fmt/format.h>

#include "json/json.hpp"
#include "openapi/convert.hpp"
#include "openapi/yaml_reader.hpp"

namespace brimlet::openapi {

Result<ConvertedSpec> convert_openapi_document(ValueView document) {
    if (document.object()) {
        if (document.has_member("openapi")) return convert_openapi3(document);
        if (document.has_member("swagger")) return convert_swagger2(document);
    }
    return fail(parse_error("Not a valid OpenAPI or Swagger spec: missing 'openapi' or 'swagger' field"));
}

namespace {

Result<json::Content> json_tree(std::string_view text) {
    json::TextReader reader(text);
    auto content = reader.read_content();
    if (content) {
        // Text left over after a complete value is an error too, reported below like a syntax
        // error.
        if (auto end = reader.end(); !end) content = json::fail(std::move(end.error()));
    }
    if (!content) return fail(parse_error(fmt::format("Invalid JSON: {}", json::error_text(content.error()))));
    // The model's ordered maps append entries without looking for duplicates, so repeated keys
    // have to be settled before conversion.
    keep_last_members(*content);
    return std::move(*content);
}

Result<YamlDocument> yaml_tree(std::string_view text) {
    auto document = read_yaml(text);
    if (!document) return fail(parse_error(fmt::format("Invalid YAML: {}", app_error_text(document.error()))));
    return std::move(*document);
}

bool is_json(std::string_view text) {
    // Empty or blank text gives npos and goes to the YAML reader, as does text that starts with
    // `[`.
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text[start] == '{';
}

// Assigning an empty string keeps the buffer; swapping with one frees it.
void release(std::string& text) { std::string().swap(text); }

}  // namespace

Result<ConvertedSpec> consume_openapi_text(std::string text) {
    if (is_json(text)) {
        auto content = json_tree(text);
        release(text);
        if (!content) return fail(std::move(content.error()));
        return convert_openapi_document(*content);
    }
    auto document = yaml_tree(text);
    release(text);
    if (!document) return fail(std::move(document.error()));
    // The view points into `document`, which must stay alive until the conversion returns.
    return convert_openapi_document(ValueView(&document->value, &document->literals));
}

}  // namespace brimlet::openapi
