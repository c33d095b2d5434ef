#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlet {

// What one multipart field of a curl command sends.
enum class CurlFormKind { Text, File, TextFromFile };

// The parts of a -F value ("name=content;type=...;filename=..."), read as curl reads them: "@path" is a
// file, "<path" a text read from a file, a content in double quotes may hold ";" and \" or \\.
struct CurlFormValue {
    std::string name;
    std::string content;  // the text, or the path of a file
    CurlFormKind kind = CurlFormKind::Text;
    std::optional<std::string> content_type;
    std::optional<std::string> filename;
};

// Nothing when the value has no "=".
std::optional<CurlFormValue> parse_curl_form_value(std::string_view value);

}  // namespace brimlet
