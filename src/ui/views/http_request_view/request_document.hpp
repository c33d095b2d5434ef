#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "data/auth.hpp"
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

}  // namespace brimlet
