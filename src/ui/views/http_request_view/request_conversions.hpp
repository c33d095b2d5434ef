#pragma once

#include <optional>

#include "data/http_request.hpp"
#include "util/result.hpp"
#include "import/curl.hpp"
#include "import/postman.hpp"
#include "storage/records.hpp"
#include "ui/views/common/key_value_table.hpp"
#include "ui/views/http_request_view/request_document.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {

// Every conversion of a request document: to the request a send or the history uses, and from each reader.

// Where the query of the built URL comes from.
enum class UrlQuerySource : unsigned char {
    // The URL's own query is mirrored by the parameter rows: it is left out and the rows stand for it.
    ParamRows,
    // The URL holds no query pairs (none at all, or a bare "?"): the URL is kept as typed.
    UrlText,
};

// The query source of a URL text as the editor treats it.
UrlQuerySource url_query_source(const std::string& url);

// The query source of a send, decided again once the variables are in: a URL whose query the variables brought in
// and that then holds exactly the pairs of the rows that have a key takes its query from the rows, so the query is
// sent once; every other case keeps the source decided as typed.
UrlQuerySource query_source_after_substitution(UrlQuerySource typed, const RequestDocument& substituted);

// The request the document describes: the URL with its query rebuilt from the parameter rows (placed before any
// fragment), the header rows, the authorization, the body of the body mode, the settings and the auth.
// Fails only when the method text is rejected.
Result<HttpRequest> build_http_request(const RequestDocument& document);

// The same with the query source decided by the caller; a send decides on the URL before its variables are put in.
Result<HttpRequest> build_http_request(const RequestDocument& document, UrlQuerySource query_source);
// The same for a document that is no longer needed: its body text moves into the request.
Result<HttpRequest> build_http_request(RequestDocument&& document, UrlQuerySource query_source);

// The request a pasted curl command describes, on a new document: method, URL (whose query fills the parameter
// rows), headers, the body or the multipart fields, basic credentials, and verification off for an insecure one.
RequestDocument document_from_curl(CurlCommand command);

// A request that an API description generates: the method, the URL without its query, the header and query
// parameter pairs (the query shows in the URL), and a JSON text body when there is one.
RequestDocument document_from_generated_request(std::string method, std::string url, const NameValuePairs& headers,
                                                const NameValuePairs& params, std::optional<std::string> json_body);

// The document of a request as sent or stored (a history row's): the headers the auth and the body kind add are
// theirs again, a form or JSON body gets its kind back, and the URL's query fills the parameter rows, so the
// document builds the same request.
RequestDocument document_from_request(const HttpRequest& request);

// The document of a history row whose stored request does not read: its URL and its method text.
RequestDocument document_of_stored_method(std::string method, std::string url);

// A pasted request replaces the request of `current`, whose settings and scripts stay: the paste can only turn
// certificate verification off.
void apply_pasted_request(RequestDocument& current, RequestDocument pasted);

// The stored kind of an authentication.
AuthKind auth_kind_of(const Auth& auth);

// Adds what the authentication sends to a URL (an API key in the query, before any fragment) and to the headers.
// The engine answers a digest challenge itself; an OAuth 2.0 token is not added here.
void add_authorization_to_url(const Auth& auth, std::string& url, HeaderList& headers);

// Takes out what the authentication added: the first header equal to each it adds, and its API key pair at the end
// of the query.
void remove_added_authorization(const Auth& auth, std::string& url, HeaderList& headers);

// Saved requests.

// The values of a saved request before it is stored: copies of the given ones, a text body, no authentication,
// settings or scripts.
NewSavedRequest new_saved_request(std::int32_t collection_id, std::optional<std::int32_t> folder_id, std::string name,
                                  std::string method, std::string url, const StoredPairs& headers,
                                  std::optional<std::string> body, const StoredPairs& params);

// The method text, a blank and the URL's first 40 bytes, cut back to a whole character: neither a UTF-8 sequence nor
// a percent escape, nor the escapes of one character, is split.
std::string saved_request_name(std::string_view method, std::string_view url);

// The saved request of a document, in the given collection and folder. It keeps the document whole and as typed:
// the URL with its {{variables}}, the header and parameter rows that have a key, the body of the body mode (a
// form as its encoded text, multipart fields as their JSON) with its kind, the authentication in its storage
// form, the scripts. The name comes from the built request's method and URL (without an API key in the query).
// Fails only when the document's request cannot be built.
Result<NewSavedRequest> saved_request_from_document(const RequestDocument& document, std::int32_t collection_id,
                                                    std::optional<std::int32_t> folder_id);

// The saved request of a document that a reader generated, under the name the reader gave it; the collection and
// folder are left for the import to set when it stores the whole collection. Blank script editors store no
// scripts. Fails as the conversion above does.
Result<NewSavedRequest> imported_saved_request(const RequestDocument& document, std::string name);

// A new document filled from a saved request; the request settings stay the built-in ones. What cannot be read
// (authentication, scripts, multipart fields) stays as in a new document. The URL shows the query the saved request
// sends (show_stored_query).
RequestDocument document_from_saved_request(const NewSavedRequest& saved);

// The authentication of a saved request: the Auth JSON form, or the older plain texts chosen by the kind.
Auth auth_from_saved(AuthKind kind, const std::string& auth_data);

// What a Postman collection held that its requests cannot, counted so that the import can say so.
struct PostmanLeftOut {
    std::size_t variables = 0;
    std::size_t scripts = 0;
    std::size_t bodies = 0;           // of a kind no body mode holds (a file body without a file)
    std::size_t part_types = 0;       // types given to text parts of a form
    std::size_t authentications = 0;  // of a kind the editor has no form for
    PostmanLeftOut& operator+=(const PostmanLeftOut& other);
    bool operator==(const PostmanLeftOut&) const = default;
};

// The variables, scripts and authentication of a collection, folder or item that are left out.
PostmanLeftOut postman_left_out_of(std::optional<std::size_t> variables, std::optional<std::size_t> scripts,
                                   const std::optional<PostmanAuth>& auth);

// The request of a Postman item, none for a folder or a request without URL. Its query is held once: in the URL
// (mirrored by the rows) for an absolute URL, in the rows alone for one that starts with a placeholder. Disabled
// headers and parameters are left out. A GraphQL body becomes the JSON a runner sends ({"query":...,"variables":...})
// as a JSON text body; a file body a Binary File body. `inherited` is the auth of the nearest enclosing folder or the
// collection, taken when the request names none. What the item holds that the request cannot is added to `left_out`.
std::optional<RequestDocument> postman_item_to_request(const PostmanItem& item,
                                                       const std::optional<PostmanAuth>& inherited = std::nullopt,
                                                       PostmanLeftOut* left_out = nullptr);

// The Postman request that sends what the document sends but its authentication: the URL with its parts and query
// (without an API key), the header rows and the body of the body mode. No authentication is written.
PostmanRequest postman_request_from_document(const RequestDocument& document);

}  // namespace brimlet
