#pragma once

#include <optional>

#include "data/http_request.hpp"
#include "data/result.hpp"
#include "import/curl.hpp"
#include "import/postman.hpp"
#include "storage/records.hpp"
#include "ui/views/http_request_view/request_document.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {

// Every conversion of a request document: to the request a send or the history uses, and from each reader.

// Where the query of the built URL comes from.
enum class UrlQuerySource : unsigned char {
    // The URL's own query is mirrored by the parameter rows: it is left out and the rows stand for it.
    ParamRows,
    // The URL's query is no mirrored one (for instance a URL that starts with a placeholder): kept as typed.
    UrlText,
};

// The query source of a URL text as the editor treats it.
UrlQuerySource url_query_source(const std::string& url);

// The query source of a send, decided again once the variables are in: a URL that the variables made absolute (one
// that starts with a placeholder) and whose query then holds exactly the pairs of the rows that have a key takes
// its query from the rows, so the query is sent once; every other case keeps the source decided as typed.
UrlQuerySource query_source_after_substitution(UrlQuerySource typed, const RequestDocument& substituted);

// The request the document describes: the URL with its query rebuilt from the parameter rows (placed before any
// fragment), the header rows, the authorization, the body of the body mode, the settings and the auth.
// Fails only when the method text is rejected.
Result<HttpRequest> build_http_request(const RequestDocument& document);

// The same with the query source decided by the caller; a send decides on the URL before its variables are put in.
Result<HttpRequest> build_http_request(const RequestDocument& document, UrlQuerySource query_source);

// The request a pasted curl command describes, on a new document: method, URL (whose query fills the parameter
// rows), headers, the body or the multipart fields, basic credentials, and verification off for an insecure one.
RequestDocument document_from_curl(CurlCommand command);

// A request that an API description generates: the method, the URL without its query, the header and query
// parameter pairs (the query shows in an absolute URL), and a JSON text body when there is one.
RequestDocument document_from_generated_request(std::string method, std::string url, const NameValuePairs& headers,
                                                const NameValuePairs& params, std::optional<std::string> json_body);

// The document of a request as sent or stored (a history row's): the headers the auth and the body kind add are
// theirs again, a form or JSON body gets its kind back, and the URL's query fills the parameter rows, so the
// document builds the same request.
RequestDocument document_from_request(const HttpRequest& request);

// The document of a stored request of another kind (a GraphQL or WebSocket history row): its URL and its kind's
// name as the method, which an HTTP send refuses.
RequestDocument document_of_other_kind(std::string kind, std::string url);

// Whether a method text names another kind of request ("GRAPHQL", "WS") rather than an HTTP method.
bool is_other_kind_method(std::string_view method);

// A pasted request replaces the request of `current`, whose settings and scripts stay: the paste can only turn
// certificate verification off.
void apply_pasted_request(RequestDocument& current, RequestDocument pasted);

// The document of a saved request: URL, method, header and parameter rows, the body in the mode of its body type
// (a form's pairs as form rows), the auth from its JSON or older plain-text form, the scripts.
RequestDocument document_from_saved_request(const SavedRequestRecord& record);

// The request of a Postman item, none for a folder or a request without URL. Its query is held once: in the URL
// (mirrored by the rows) for an absolute URL, in the rows alone for one that starts with a placeholder. Disabled
// headers and parameters are left out. `inherited` is the auth of the nearest enclosing folder or the collection,
// taken when the request names none.
std::optional<RequestDocument> postman_item_to_request(const PostmanItem& item,
                                                       const std::optional<PostmanAuth>& inherited = std::nullopt);

// The Postman request that sends what the document sends: the URL with its parts and query, the header rows, the
// body of the body mode, and the auth when Postman has a kind for it.
PostmanRequest postman_request_from_document(const RequestDocument& document);

}  // namespace brimlet
