#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "data/auth.hpp"
#include "data/request_config.hpp"
#include "ui/views/common/key_value_table.hpp"
#include "ui/views/http_request_view/request_body.hpp"
#include "ui/views/http_request_view/request_scripts.hpp"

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

namespace document_message {
// A URL text, or a pasted curl command line, which then becomes the request.
struct UrlChanged {
    std::string text;
    bool operator==(const UrlChanged&) const = default;
};
struct MethodSelected {
    std::string text;
    bool operator==(const MethodSelected&) const = default;
};
struct HeadersTable {
    KeyValueMessage message;
    bool operator==(const HeadersTable&) const = default;
};
// The parameter rows decide the query of an absolute URL, which the URL text then shows.
struct ParamsTable {
    KeyValueMessage message;
    bool operator==(const ParamsTable&) const = default;
};
}  // namespace document_message

using DocumentMessage = std::variant<document_message::UrlChanged, document_message::MethodSelected,
                                     document_message::HeadersTable, document_message::ParamsTable>;

void request_document_update(RequestDocument& document, DocumentMessage message);

}  // namespace brimlet
