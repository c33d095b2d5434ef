#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "data/auth.hpp"
#include "import/curl.hpp"
#include "data/request_config.hpp"
#include "ui/views/common/key_value_table.hpp"
#include "ui/views/http_request_view/request_body.hpp"
#include "ui/views/http_request_view/request_scripts.hpp"
#include "ui/views/http_request_view/document_message.hpp"

namespace brimlet {

// One HTTP request as the editor holds it: what a tab edits and sends, what collections and history store and
// open, what the curl, Postman and OpenAPI readers produce.
struct RequestDocument {
    std::string method = "GET";  // as typed or picked; parsed only when a request is built
    std::string url;             // as typed, query included
    KeyValueTable params;
    KeyValueTable headers;
    RequestBody body;
    Auth auth = auth::None{};
    RequestConfig request_config;
    DocumentScripts scripts;
    bool operator==(const RequestDocument&) const = default;
};

inline constexpr std::string_view default_tab_url = "https://jsonplaceholder.typicode.com/todos/1";

// GET of the example URL, one empty header and parameter row each, a new body, the built-in settings, no scripts.
RequestDocument new_request_document();

void request_document_update(RequestDocument& document, DocumentMessage message);

// The file that the data of a pasted curl command line comes from, when the text is such a command.
std::optional<CurlBodyFile> pasted_body_file(std::string_view text);

// The data read from a pasted command's file replaces the "@path" the body shows meanwhile: a text file's data
// (without its line breaks when curl drops them) becomes the text, a binary file the Binary body. A body edited
// since is left alone.
void apply_pasted_body_file(RequestBody& body, const CurlBodyFile& file, std::string data);

}  // namespace brimlet
