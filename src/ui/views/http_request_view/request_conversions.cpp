/*
 * Turns an edited request document into the request to send or the record to save, and builds
 * documents from requests, saved records and curl commands. Building goes in a fixed order: URL
 * and query, header rows, authorization, then the body with its content type. Reading a request
 * back takes out what the auth and the body mode added, so that sending it again does not add it
 * twice. The URL text and the parameter rows can both hold the query, and a UrlQuerySource says
 * which one decides what is sent.
 */
#include "ui/views/http_request_view/request_conversions.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "data/header_lookup.hpp"
#include "data/json_forms.hpp"
#include "data/json_records.hpp"
#include "protocols/scripts/script_json.hpp"
#include "ui/views/http_request_view/url_params.hpp"
#include "util/ascii.hpp"
#include "util/base64.hpp"
#include "util/overloaded.hpp"
#include "util/unicode_case.hpp"
#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The URL text split at its first "#": what comes before, and the fragment with its "#".
struct UrlParts {
    std::string head;
    std::string fragment;

    // Joins with "?" when the head has none yet, else with "&": "/a" becomes "/a?x=1", then
    // "/a?x=1&y=2". The fragment is held apart, so a pair added late still lands before the "#".
    // An empty query adds no lone "?".
    void append_query(std::string_view query) {
        if (query.empty()) return;
        head += head.find('?') == std::string::npos ? '?' : '&';
        head += query;
    }
};

// Without a "#" the whole text is the head. The "?" is looked for in the head only, so one inside
// the fragment starts no query: "/a?x=1#b?c" gives "/a?x=1" and "#b?c", or "/a" and "#b?c" when
// the query is dropped.
UrlParts split_url(const std::string& url, bool drop_query) {
    std::size_t hash = url.find('#');
    UrlParts parts{url.substr(0, hash), hash == std::string::npos ? std::string() : url.substr(hash)};
    if (drop_query) parts.head = parts.head.substr(0, parts.head.find('?'));
    return parts;
}

std::string encoded_pair(std::string_view key, std::string_view value) {
    return percent_encode_component(key) + "=" + percent_encode_component(value);
}

// Adds what the auth itself puts into the request: at most one header or one query pair. An empty
// token, an empty key name, or a user and password that are both empty add nothing.
// remove_added_authorization calls this to learn what to take out, so the result must depend on
// the auth alone.
void add_authorization(const Auth& auth, UrlParts& url, HeaderList& headers) {
    std::visit(overloaded{
                   [](const auth::None&) {},
                   [&](const auth::BearerToken& bearer) {
                       if (!bearer.token.empty()) headers.emplace_back("Authorization", "Bearer " + bearer.token);
                   },
                   [&](const auth::Basic& basic) {
                       // One of the two is enough: user "u" without a password is encoded as "u:".
                       if (basic.user.empty() && basic.pass.empty()) return;
                       headers.emplace_back("Authorization",
                                            "Basic " + base64_encode(basic.user + ":" + basic.pass));
                   },
                   [&](const auth::ApiKey& key) {
                       if (key.key.empty()) return;
                       if (key.location == ApiKeyLocation::Header) {
                           headers.emplace_back(key.key, key.value);
                       } else {
                           url.append_query(encoded_pair(key.key, key.value));
                       }
                   },
                   // Answered by the engine when the server challenges.
                   [](const auth::Digest&) {},
                   [&](const auth::OAuth2& oauth2) {
                       if (!oauth2.config.access_token.empty()) {
                           headers.emplace_back("Authorization", "Bearer " + oauth2.config.access_token);
                       }
                   },
               },
               auth);
}

// raw_body_type_of searches these texts to get back to the type, so each type needs a text of its
// own.
std::string_view raw_content_type(RawBodyType type) {
    switch (type) {
        case RawBodyType::Json: return "application/json";
        case RawBodyType::Text: return "text/plain";
        case RawBodyType::Html: return "text/html";
        case RawBodyType::Xml: return "application/xml";
    }
    return "text/plain";
}

bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// The body kind's content type, unless a header row already says one: two would contradict each other.
void add_content_type(HeaderList& headers, std::string_view type) {
    if (find_header(headers, "Content-Type")) return;
    headers.emplace_back("Content-Type", std::string(type));
}

}  // namespace

// A URL text that yields at least one query pair hands the query over to the parameter rows.
// Otherwise the text stays as typed and the rows are appended to it.
UrlQuerySource url_query_source(const std::string& url) {
    return mirrored_query_pairs(url).empty() ? UrlQuerySource::UrlText : UrlQuerySource::ParamRows;
}

// `typed` is the source found before the variables were filled in, `substituted` the document
// after. A URL without a query may gain one from a variable. If the rows hold exactly those pairs,
// appending them would send the query twice, so the rows take over: "/a?x=1" with a row x=1 sends
// x=1 once. If the pairs differ, the URL text stays the source and the rows are added to it.
UrlQuerySource query_source_after_substitution(UrlQuerySource typed, const RequestDocument& substituted) {
    if (typed == UrlQuerySource::ParamRows) return typed;
    const NameValuePairs url_pairs = mirrored_query_pairs(substituted.url);
    if (url_pairs.empty()) return typed;
    return keyed_pairs(substituted.params.rows) == url_pairs ? UrlQuerySource::ParamRows : typed;
}

Result<HttpRequest> build_http_request(const RequestDocument& document) {
    return build_http_request(document, url_query_source(document.url));
}

namespace {

// The request of the document; a text body is taken from `movable_text` when given (the document's own text, which
// its caller no longer needs), else copied.
Result<HttpRequest> build_request(const RequestDocument& document, UrlQuerySource query_source,
                                  std::string* movable_text) {
    const RequestBody& body = document.body;
    HttpRequest request;

    // Once the rows stand for the URL's query they alone decide it: a removed row is not sent again. The pieces they
    // share with the typed query go out as typed.
    const bool rows_are_query = query_source == UrlQuerySource::ParamRows;
    // When the rows decide, the typed query is cut off here before their version is appended, or
    // its pairs would go out twice.
    UrlParts url = split_url(document.url, rows_are_query);
    url.append_query(rows_are_query ? query_keeping_typed(typed_query(document.url), document.params.rows)
                                    : query_from_rows(document.params.rows));

    // A row without a name is dropped, whatever its value.
    for (const auto& row : document.headers.rows) {
        if (!row.key.empty()) request.headers.emplace_back(row.key, row.value);
    }
    // Comes before the URL is put together, as an API key may extend the query, and before the
    // body, so that add_content_type also sees a header the auth added.
    add_authorization(document.auth, url, request.headers);

    switch (body.body_mode) {
        case BodyMode::Text:
            // A body of white space only counts as none, and then no content type is added either.
            if (!is_blank(body.body_editor.text)) {
                // `movable_text` is the editor text of this same document, so the blank test has
                // to come before the move, and nothing after it may read the text.
                if (movable_text) {
                    request.body = std::move(*movable_text);
                } else {
                    request.body = body.body_editor.text;
                }
                add_content_type(request.headers, raw_content_type(body.raw_body_type));
            }
            break;
        // Unlike text and form bodies, multipart and binary ones get no Content-Type header here.
        case BodyMode::Multipart:
            for (const auto& row : body.multipart_rows) {
                if (row.name.empty()) continue;
                // The value of a file row is a path. It is passed on as it is, and the file is not
                // opened here.
                if (row.kind == MultipartKind::File) {
                    request.multipart_fields.push_back(
                        {row.name, multipart_value::File{row.value, std::nullopt, row.content_type}});
                } else {
                    request.multipart_fields.push_back({row.name, multipart_value::Text{row.value}});
                }
            }
            break;
        case BodyMode::FormUrlEncoded: {
            // Rows that give an empty form leave the request without a body and without the form's
            // content type.
            std::string form = query_from_rows(body.form_rows);
            if (!form.empty()) {
                request.body = std::move(form);
                add_content_type(request.headers, "application/x-www-form-urlencoded");
            }
            break;
        }
        // The file is read while the request is sent; one that cannot be read fails the send, naming it.
        case BodyMode::Binary: request.body_file = body.binary_file; break;
    }

    // Every text is a method: unknown ones, the empty one included, become custom methods.
    request.method = parse_http_method(document.method);
    // The fragment goes back on only now that the query is complete.
    request.url = url.head + url.fragment;
    request.config = document.request_config;
    // The auth goes along although its header or pair is already in place: Digest is answered from
    // it later, and document_from_request needs it to tell the auth's additions from the user's
    // own rows.
    request.auth = document.auth;
    return request;
}

}  // namespace

Result<HttpRequest> build_http_request(const RequestDocument& document, UrlQuerySource query_source) {
    return build_request(document, query_source, nullptr);
}

// For callers that are done with the document: its body text may be moved out, while the rest is
// copied as in the other overload.
Result<HttpRequest> build_http_request(RequestDocument&& document, UrlQuerySource query_source) {
    return build_request(document, query_source, &document.body.body_editor.text);
}

// Lays the parsed command over a new document. Later steps win: a body file replaces an inline
// body in the editor, and form fields switch the mode to multipart, which leaves the editor's text
// unsent.
RequestDocument document_from_curl(CurlCommand command) {
    RequestDocument document = new_request_document();
    set_url_and_mirror_query(document, std::move(command.url));
    // "-X put" names PUT: the picker shows it and it goes out so, as a typed method would.
    document.method = unicode_upper(command.method);
    if (command.body) document.body.body_editor = text_editor_with_text(std::move(*command.body));
    // Data from a file shows as curl wrote it until the file is read (pasted_body_file_read).
    if (command.body_file) document.body.body_editor = text_editor_with_text("@" + command.body_file->path);
    replace_key_value_rows(document.headers, command.headers);
    // Needs both user and password. With only one of them the auth stays that of the new document.
    if (command.user && command.password) {
        if (command.digest) {
            document.auth = auth::Digest{*command.user, *command.password};
        } else {
            document.auth = auth::Basic{*command.user, *command.password};
        }
    }
    // The flag can only turn the check off. Without it the new document's setting stands.
    if (command.insecure) document.request_config.tls.verify_ssl = false;
    if (!command.form_fields.empty()) {
        RequestBody& body = document.body;
        body.body_mode = BodyMode::Multipart;
        body.multipart_rows.clear();
        for (std::size_t i = 0; i < command.form_fields.size(); ++i) {
            auto& [name, value] = command.form_fields[i];
            // Ids run 0, 1, 2 in the order of the fields. The counter is set to the row count
            // after the loop, so the next row added gets an unused id.
            std::uint64_t id = body.multipart_rows.size();
            // The part says whether the value is a text or a file's path behind its "@" or "<".
            const bool file = i < command.form_parts.size() ? command.form_parts[i].kind != CurlFormKind::Text
                                                            : value.starts_with('@');
            if (file) {
                std::optional<std::string> type =
                    i < command.form_parts.size() ? command.form_parts[i].content_type : std::nullopt;
                // Drops the one marker character before the path, "@a.txt" giving "a.txt". This
                // relies on a file's value starting with its marker.
                body.multipart_rows.push_back({std::move(name), value.substr(1), id, MultipartKind::File, std::move(type)});
            } else {
                body.multipart_rows.push_back({std::move(name), std::move(value), id, MultipartKind::Text});
            }
        }
        body.next_multipart_id = body.multipart_rows.size();
    }
    return document;
}

// The query arrives as pairs, so the parameter rows are filled first and the URL is made to show
// them afterwards. Without a JSON body the editor is empty, which sends neither a body nor a
// content type.
RequestDocument document_from_generated_request(std::string method, std::string url, const NameValuePairs& headers,
                                                const NameValuePairs& params, std::optional<std::string> json_body) {
    RequestDocument document = new_request_document();
    document.method = std::move(method);
    document.url = std::move(url);
    replace_key_value_rows(document.headers, headers);
    replace_key_value_rows(document.params, params);
    show_rows_query_in_url(document);
    document.body.body_mode = BodyMode::Text;
    document.body.raw_body_type = RawBodyType::Json;
    document.body.body_editor = text_editor_with_text(json_body.value_or(std::string()));
    return document;
}

namespace {

// Removes the first header equal to each of `added`: what the auth adds is the auth's, not a header row's.
void remove_added_headers(HeaderList& headers, const HeaderList& added) {
    for (const auto& header : added) {
        // Name and value must both match, so a header with another value stays. Each added header
        // takes out one match at most: of two equal ones, one remains.
        auto found = std::find(headers.begin(), headers.end(), header);
        if (found != headers.end()) headers.erase(found);
    }
}

// The URL without the pair an API key in the query added at the end of the query.
std::string without_added_query(const std::string& url, const std::string& added_pair) {
    UrlParts parts = split_url(url, false);
    const std::size_t question = parts.head.find('?');
    // Only a pair at the very end of the query is taken out, since that is where append_query puts
    // it. With the pair "k=v", "/a?x=1&k=v#f" becomes "/a?x=1#f", and "/a?k=v" becomes "/a".
    if (added_pair.empty() || question == std::string::npos || !parts.head.ends_with(added_pair)) return url;
    const std::size_t start = parts.head.size() - added_pair.size();
    // The pair must start right after a "?" or "&". In "/a?xk=v" the text ends with "k=v", but
    // that is the tail of another pair, so the URL stays whole.
    if (start - 1 < question || (parts.head[start - 1] != '&' && parts.head[start - 1] != '?')) return url;
    // Erasing from one character earlier takes the separator along.
    parts.head.erase(start - 1);
    return parts.head + parts.fragment;
}

// Compares the whole text, case included. "application/json; charset=utf-8" matches no type, so
// such a header stays a row and its parameter is kept.
std::optional<RawBodyType> raw_body_type_of(std::string_view content_type) {
    for (RawBodyType type : {RawBodyType::Json, RawBodyType::Text, RawBodyType::Html, RawBodyType::Xml}) {
        if (content_type == raw_content_type(type)) return type;
    }
    return std::nullopt;
}

// Picks the mode by what the request carries: a file first, then multipart fields, then a body.
// With none of them the body stays as the caller passed it. `headers` loses its Content-Type only
// where sending the document would add the same one again.
void body_from_request(RequestBody& body, HeaderList& headers, const HttpRequest& request) {
    if (request.body_file) {
        body.body_mode = BodyMode::Binary;
        body.binary_file = *request.body_file;
        return;
    }
    if (!request.multipart_fields.empty()) {
        body.body_mode = BodyMode::Multipart;
        body.multipart_rows.clear();
        for (const MultipartField& field : request.multipart_fields) {
            const std::uint64_t id = body.multipart_rows.size();
            std::visit(overloaded{
                           [&](const multipart_value::Text& text) {
                               body.multipart_rows.push_back({field.name, text.text, id, MultipartKind::Text});
                           },
                           [&](const multipart_value::File& file) {
                               body.multipart_rows.push_back(
                                   {field.name, file.path, id, MultipartKind::File, file.content_type});
                           },
                       },
                       field.value);
        }
        body.next_multipart_id = body.multipart_rows.size();
        return;
    }
    if (!request.body) return;
    // The body kind's content type was added last; a type of the user's own stays a header row.
    auto type = std::find_if(headers.rbegin(), headers.rend(),
                             [](const auto& header) { return ascii_iequals(header.first, "Content-Type"); });
    // A missing header reads as an empty type. That equals none of the known types, so the erase
    // calls below run only when a header was found.
    const std::string content_type = type == headers.rend() ? std::string() : type->second;
    if (content_type == "application/x-www-form-urlencoded") {
        // Only a form the rows write back the same is shown as rows; any other stays the text it is.
        KeyValueTable form;
        replace_key_value_rows(form, parse_form_urlencoded(*request.body));
        if (query_from_rows(form.rows) == *request.body) {
            body.body_mode = BodyMode::FormUrlEncoded;
            body.form_rows = std::move(form.rows);
            // The counter comes from the table that numbered these rows, so the next row added
            // does not reuse one of their ids.
            body.next_form_id = form.next_id;
            // base() of a reverse iterator points one past its element, so it is advanced by one
            // first to reach the header itself.
            headers.erase(std::next(type).base());
            return;
        }
    }
    body.body_editor = text_editor_with_text(*request.body);
    if (auto raw = raw_body_type_of(content_type)) {
        body.raw_body_type = *raw;
        headers.erase(std::next(type).base());
    } else {
        // Also reached by a form the rows could not write back. Its content type is still in
        // `headers`, and as a header row it keeps add_content_type from adding "text/plain".
        body.raw_body_type = RawBodyType::Text;
    }
}

}  // namespace

// Goes the way of build_http_request backwards: first the auth's additions are taken out, then the
// URL is split into rows, then the body takes its content type, and the headers left over become
// rows.
RequestDocument document_from_request(const HttpRequest& request) {
    RequestDocument document = new_request_document();
    document.method = http_method_to_string(request.method);
    document.auth = request.auth.value_or(Auth(auth::None{}));
    document.request_config = request.config;

    HeaderList headers = request.headers;
    std::string url = request.url;
    // Must come before the URL is mirrored into the parameter rows: an API key still in the query
    // would become a row of its own and be sent a second time.
    remove_added_authorization(document.auth, url, headers);
    // A stored OAuth 2.0 request keeps its Authorization header without the token, which is never stored: that
    // header is the auth's, not a row of its own.
    if (std::holds_alternative<auth::OAuth2>(document.auth)) {
        remove_added_headers(headers, {{"Authorization", "Bearer "}});
    }
    set_url_and_mirror_query(document, std::move(url));

    // Comes before the header rows are filled, as it may take the Content-Type out of the list.
    body_from_request(document.body, headers, request);
    replace_key_value_rows(document.headers, headers);
    return document;
}

// Keeps the method exactly as stored, without the upper case a curl command's method gets.
RequestDocument document_of_stored_method(std::string method, std::string url) {
    RequestDocument document = new_request_document();
    document.method = std::move(method);
    set_url_and_mirror_query(document, std::move(url));
    return document;
}

// A paste replaces the request but not the scripts, and of its settings only the certificate check
// has a say.
void apply_pasted_request(RequestDocument& current, RequestDocument pasted) {
    pasted.scripts = std::move(current.scripts);
    // Read before the current settings are moved away. The check stays on only if both sides have
    // it on, so a paste can turn it off but cannot turn it back on.
    const bool verify = current.request_config.tls.verify_ssl && pasted.request_config.tls.verify_ssl;
    pasted.request_config = std::move(current.request_config);
    pasted.request_config.tls.verify_ssl = verify;
    current = std::move(pasted);
}

namespace {

constexpr std::size_t saved_name_url_bytes = 40;

// Folds the mode and the raw type into one value. The raw type counts only in text mode, and
// restore_body turns the value back into both.
BodyType saved_body_type(const RequestBody& body) {
    switch (body.body_mode) {
        case BodyMode::Multipart: return BodyType::Multipart;
        case BodyMode::FormUrlEncoded: return BodyType::FormUrlEncoded;
        case BodyMode::Binary: return BodyType::Binary;
        case BodyMode::Text: break;
    }
    switch (body.raw_body_type) {
        case RawBodyType::Json: return BodyType::Json;
        case RawBodyType::Text: return BodyType::Text;
        case RawBodyType::Html: return BodyType::Html;
        case RawBodyType::Xml: return BodyType::Xml;
    }
    return BodyType::Text;
}

std::optional<std::string> saved_scripts(const DocumentScripts& scripts) {
    auto parsed = parse_request_scripts(scripts.pre_request_editor.text, scripts.post_response_editor.text);
    // Both editors must parse for either to be kept. A script that does not parse leaves the
    // record without scripts, and the save itself goes on.
    if (!parsed) return std::nullopt;
    return serialize_request_scripts(*parsed);
}

// Blank text sets both editors to an empty list, while text that cannot be read leaves them as
// they were.
void restore_scripts(DocumentScripts& scripts, const std::string& text) {
    if (trim_unicode_space(text).empty()) {
        scripts = DocumentScripts{text_editor_with_text("[]"), text_editor_with_text("[]")};
        return;
    }
    auto parsed = deserialize_request_scripts(text);
    if (!parsed) return;
    scripts.pre_request_editor = text_editor_with_text(serialize_script_actions(parsed->pre_request));
    scripts.post_response_editor = text_editor_with_text(serialize_script_actions(parsed->post_response));
}

// The mode is set even when there is no text or it cannot be read, so a form saved without fields
// still opens as a form, with the rows the body already had.
void restore_body(RequestBody& body, BodyType type, const std::optional<std::string>& text) {
    switch (type) {
        case BodyType::FormUrlEncoded: {
            body.body_mode = BodyMode::FormUrlEncoded;
            if (!text) return;
            KeyValueTable form;
            replace_key_value_rows(form, parse_form_urlencoded(*text));
            body.form_rows = std::move(form.rows);
            body.next_form_id = form.next_id;
            return;
        }
        case BodyType::Multipart: {
            body.body_mode = BodyMode::Multipart;
            if (!text) return;
            auto fields = json::parse<std::vector<MultipartField>>(*text);
            if (!fields) return;
            // body_from_request already turns multipart fields into numbered rows, so the fields
            // are handed to it inside a request that holds nothing else.
            HttpRequest carrier;
            carrier.multipart_fields = std::move(*fields);
            HeaderList no_headers;
            body_from_request(body, no_headers, carrier);
            return;
        }
        case BodyType::Binary:
            // The body column holds the file's path.
            body.body_mode = BodyMode::Binary;
            body.binary_file = text.value_or(std::string());
            return;
        case BodyType::Json: body.raw_body_type = RawBodyType::Json; break;
        case BodyType::Xml: body.raw_body_type = RawBodyType::Xml; break;
        case BodyType::Html: body.raw_body_type = RawBodyType::Html; break;
        case BodyType::Text: body.raw_body_type = RawBodyType::Text; break;
        case BodyType::None:
        // Neither has a raw type to show, so the body keeps its own, and a stored text still goes
        // into the editor below.
        case BodyType::GraphQL: break;
    }
    if (text) body.body_editor = text_editor_with_text(*text);
}

// Splits at the first `limit - 1` colons.
std::vector<std::string> split_colons(const std::string& text, std::size_t limit) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The last part keeps the colons left in it: "u:a:b" with limit 2 gives "u" and "a:b". Fewer
    // colons give fewer parts, but there is at least one, and an empty text gives one empty part.
    while (parts.size() + 1 < limit) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string::npos) break;
        parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

// The visitor has no catch-all, so a new kind of auth does not compile until it has a case here.
AuthKind auth_kind_of(const Auth& auth) {
    return std::visit(overloaded{
                          [](const auth::None&) { return AuthKind::None; },
                          [](const auth::BearerToken&) { return AuthKind::Bearer; },
                          [](const auth::Basic&) { return AuthKind::Basic; },
                          [](const auth::ApiKey&) { return AuthKind::ApiKey; },
                          [](const auth::Digest&) { return AuthKind::Digest; },
                          [](const auth::OAuth2&) { return AuthKind::OAuth2; },
                      },
                      auth);
}

// For a URL that is already put together. It is split first so that an API key's pair goes before
// the fragment, not behind it.
void add_authorization_to_url(const Auth& auth, std::string& url, HeaderList& headers) {
    UrlParts parts = split_url(url, false);
    add_authorization(auth, parts, headers);
    url = parts.head + parts.fragment;
}

// Runs the adding on an empty URL and an empty header list to see what this auth adds, then takes
// exactly that out. Headers or a query the user changed since do not match and stay.
void remove_added_authorization(const Auth& auth, std::string& url, HeaderList& headers) {
    UrlParts added_url;
    HeaderList added_headers;
    add_authorization(auth, added_url, added_headers);
    remove_added_headers(headers, added_headers);
    // On an empty URL the pair appears as "?k=v", so the first character is dropped to leave the
    // pair itself.
    const std::string added_pair = added_url.head.empty() ? std::string() : added_url.head.substr(1);
    url = without_added_query(url, added_pair);
}

// The plain record: a text body, no auth, no settings and no scripts. A caller that knows more
// sets those fields afterwards, as saved_request_from_document does.
NewSavedRequest new_saved_request(std::int32_t collection_id, std::optional<std::int32_t> folder_id, std::string name,
                                  std::string method, std::string url, const StoredPairs& headers,
                                  std::optional<std::string> body, const StoredPairs& params) {
    return NewSavedRequest{.collection_id = collection_id,
                           .folder_id = folder_id,
                           .name = std::move(name),
                           .method = std::move(method),
                           .url = std::move(url),
                           .headers = headers,
                           .body = std::move(body),
                           .body_type = BodyType::Text,
                           .auth_type = AuthKind::None,
                           .auth_data = std::nullopt,
                           .params = params,
                           .config_json = std::nullopt,
                           .scripts = std::nullopt};
}

std::string saved_request_name(std::string_view method, std::string_view url) {
    // The limit counts bytes of the URL alone, without the method. A URL of up to 40 bytes stays
    // whole, and a longer one is cut where url_floor_boundary finds a boundary for that limit.
    if (url.size() > saved_name_url_bytes) url = url.substr(0, url_floor_boundary(url, saved_name_url_bytes));
    return fmt::format("{} {}", method, url);
}

Result<NewSavedRequest> saved_request_from_document(const RequestDocument& document, std::int32_t collection_id,
                                                    std::optional<std::int32_t> folder_id) {
    // The name shows on screen: an API key placed in the query is no part of it.
    RequestDocument unauthorized = document;
    // Only the copy loses its auth. The kind and data stored below come from the document itself.
    unauthorized.auth = auth::None{};
    auto built = build_http_request(unauthorized);
    if (!built) return fail(built.error());

    const RequestBody& body = document.body;
    std::optional<std::string> saved_body;
    switch (body.body_mode) {
        case BodyMode::Text:
            // Blank text is saved as no body, just as it is sent as none.
            if (!is_blank(body.body_editor.text)) saved_body = body.body_editor.text;
            break;
        case BodyMode::FormUrlEncoded:
            if (std::string form = query_from_rows(body.form_rows); !form.empty()) saved_body = std::move(form);
            break;
        case BodyMode::Multipart:
            // Taken from the built request, where rows without a name are already left out. If
            // none remain, no body is saved.
            if (!built->multipart_fields.empty()) saved_body = json::to_compact(built->multipart_fields);
            break;
        case BodyMode::Binary: saved_body = body.binary_file; break;
    }

    const std::string method = http_method_to_string(built->method);
    // The name shows the built URL, with the query the rows give, while the URL field keeps the
    // text as typed. Headers and parameters are stored beside it as pairs.
    NewSavedRequest saved = new_saved_request(collection_id, folder_id, saved_request_name(method, built->url),
                                              method, document.url, keyed_pairs(document.headers.rows),
                                              std::move(saved_body), keyed_pairs(document.params.rows));
    saved.body_type = saved_body_type(body);
    saved.auth_type = auth_kind_of(document.auth);
    if (saved.auth_type != AuthKind::None) {
        // An auth that cannot be written leaves the data empty and does not stop the save.
        if (auto stored = auth_to_storage_json(document.auth)) saved.auth_data = std::move(*stored);
    }
    saved.scripts = saved_scripts(document.scripts);
    return saved;
}

// The caller gives no place for the request, so the record carries collection 0 and no folder. The
// given name replaces the one made from method and URL.
Result<NewSavedRequest> imported_saved_request(const RequestDocument& document, std::string name) {
    auto saved = saved_request_from_document(document, 0, std::nullopt);
    if (!saved) return saved;
    saved->name = std::move(name);
    // A reader that wrote no scripts leaves none, so the request opens with empty script editors like a new tab.
    const DocumentScripts& scripts = document.scripts;
    // Both must be blank: with a script in either editor, what saved_scripts made of the two is
    // kept.
    if (is_blank(scripts.pre_request_editor.text) && is_blank(scripts.post_response_editor.text)) {
        saved->scripts.reset();
    }
    return saved;
}

Auth auth_from_saved(AuthKind kind, const std::string& auth_data) {
    // Two forms are read. Data that starts with "{" is JSON and decides the auth by itself, so
    // `kind` is not looked at. Other data is plain text whose meaning depends on `kind`. JSON that
    // cannot be read gives no auth.
    if (auth_data.starts_with('{')) {
        auto parsed = deserialize_auth(auth_data);
        return parsed ? std::move(*parsed) : Auth(auth::None{});
    }
    switch (kind) {
        case AuthKind::Basic:
        case AuthKind::Digest: {
            // The limit of 2 lets the password contain colons: "u:a:b" is user "u" with password
            // "a:b". Without a colon there is no telling the two apart, and the result is no auth.
            auto parts = split_colons(auth_data, 2);
            if (parts.size() != 2) return auth::None{};
            if (kind == AuthKind::Basic) return auth::Basic{parts[0], parts[1]};
            return auth::Digest{parts[0], parts[1]};
        }
        case AuthKind::Bearer: return auth::BearerToken{auth_data};
        case AuthKind::ApiKey: {
            // "k:v" gives a key sent as a header and "k:v:query" one sent in the query. Any other
            // third part means the header too.
            auto parts = split_colons(auth_data, 3);
            if (parts.size() < 2) return auth::None{};
            const bool query = parts.size() == 3 && parts[2] == "query";
            return auth::ApiKey{parts[0], parts[1], query ? ApiKeyLocation::Query : ApiKeyLocation::Header};
        }
        case AuthKind::OAuth2: {
            // The plain form holds the access token alone, so the other fields take their
            // defaults.
            OAuth2Config config = default_oauth2_config();
            config.access_token = auth_data;
            return auth::OAuth2{std::move(config)};
        }
        case AuthKind::None: break;
    }
    return auth::None{};
}

RequestDocument document_from_saved_request(const NewSavedRequest& saved) {
    RequestDocument document = new_request_document();
    document.url = saved.url;
    document.method = saved.method;
    restore_body(document.body, saved.body_type, saved.body);
    replace_key_value_rows(document.headers, saved.headers);
    replace_key_value_rows(document.params, saved.params);
    // Called once both the stored URL and the stored parameter rows are in place.
    show_stored_query(document);
    // The kind alone restores nothing: without stored data the auth stays that of the new
    // document.
    if (saved.auth_data) document.auth = auth_from_saved(saved.auth_type, *saved.auth_data);
    if (saved.scripts) restore_scripts(document.scripts, *saved.scripts);
    return document;
}

}  // namespace brimlet
