// The Postman side of the request conversions declared in request_conversions.hpp.

#include <utility>

#include "data/http_method.hpp"
#include "import/postman_url.hpp"
#include "json/json.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/url_params.hpp"
#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

RawBodyType raw_body_type_of_language(const std::optional<PostmanBodyOptions>& options) {
    const std::string language = options && options->raw && options->raw->language ? *options->raw->language : "";
    if (language == "json") return RawBodyType::Json;
    if (language == "xml") return RawBodyType::Xml;
    if (language == "html") return RawBodyType::Html;
    return RawBodyType::Text;
}

std::string_view language_of(RawBodyType type) {
    switch (type) {
        case RawBodyType::Json: return "json";
        case RawBodyType::Text: return "text";
        case RawBodyType::Html: return "html";
        case RawBodyType::Xml: return "xml";
    }
    return "text";
}

bool has_auth_form(const PostmanAuth& auth) {
    return auth.type.empty() || auth.type == "noauth" || auth.type == "basic" || auth.type == "digest" ||
           auth.type == "bearer" || auth.type == "apikey";
}

Auth auth_from_postman(const PostmanAuth& auth) {
    if (auth.type == "basic") {
        return auth::Basic{postman_auth_value(auth.basic, "username"), postman_auth_value(auth.basic, "password")};
    }
    if (auth.type == "digest") {
        return auth::Digest{postman_auth_value(auth.digest, "username"), postman_auth_value(auth.digest, "password")};
    }
    if (auth.type == "bearer") return auth::BearerToken{postman_auth_value(auth.bearer, "token")};
    if (auth.type == "apikey") {
        const bool query = postman_auth_value(auth.apikey, "in") == "query";
        return auth::ApiKey{postman_auth_value(auth.apikey, "key"), postman_auth_value(auth.apikey, "value"),
                            query ? ApiKeyLocation::Query : ApiKeyLocation::Header};
    }
    // "noauth", and kinds the editor has no form for.
    return auth::None{};
}

// The JSON a GraphQL body is sent as: the query, then the variables as written when there are any.
std::string graphql_body_text(const PostmanGraphQL& graphql) {
    std::string text = "{\"query\":";
    json::append_json_string(text, graphql.query.value_or(""));
    if (graphql.variables && !trim_unicode_space(*graphql.variables).empty()) {
        text += ",\"variables\":" + *graphql.variables;
    }
    return text + "}";
}

void text_body(RequestBody& body, RawBodyType type, const std::string& text) {
    body.body_mode = BodyMode::Text;
    body.raw_body_type = type;
    body.body_editor = text_editor_with_text(text);
}

// Fills the body of the request; counts what it cannot hold.
void body_from_postman(RequestBody& body, const PostmanBody& postman, PostmanLeftOut& left_out) {
    if (postman.mode == "urlencoded") {
        body.body_mode = BodyMode::FormUrlEncoded;
        body.form_rows.clear();
        for (const PostmanHeader& pair : postman.urlencoded) {
            if (is_disabled(pair.disabled)) continue;
            body.form_rows.push_back({pair.key, pair.value, body.form_rows.size(), false});
        }
        body.next_form_id = body.form_rows.size();
        return;
    }
    if (postman.mode == "formdata") {
        body.body_mode = BodyMode::Multipart;
        body.multipart_rows.clear();
        for (const PostmanFormParam& param : postman.formdata) {
            if (is_disabled(param.disabled)) continue;
            const std::uint64_t id = body.multipart_rows.size();
            if (param.type == "file") {
                body.multipart_rows.push_back(
                    {param.key, param.src.value_or(param.value), id, MultipartKind::File, param.content_type});
            } else {
                // A text part is sent without a type of its own.
                if (param.content_type) ++left_out.part_types;
                body.multipart_rows.push_back({param.key, param.value, id, MultipartKind::Text});
            }
        }
        body.next_multipart_id = body.multipart_rows.size();
        return;
    }
    if (postman.mode == "graphql") {
        // As a runner sends it: JSON, with the variables' text as the user wrote it.
        if (postman.graphql) text_body(body, RawBodyType::Json, graphql_body_text(*postman.graphql));
        return;
    }
    if (postman.mode == "file") {
        // A file not chosen yet is written with no path: there is nothing to keep.
        if (!postman.file) return;
        if (postman.file->src && !postman.file->src->empty()) {
            body.body_mode = BodyMode::Binary;
            body.binary_file = *postman.file->src;
        } else if (postman.file->content) {
            text_body(body, RawBodyType::Text, *postman.file->content);
        }
        return;
    }
    if (!postman.raw) return;
    if (postman.mode == "raw" || postman.mode.empty()) {
        text_body(body, raw_body_type_of_language(postman.options), *postman.raw);
        return;
    }
    // Raw text under a mode this program does not know.
    ++left_out.bodies;
}

// The query is held once: the URL keeps it in its text, which the rows mirror.
void url_from_postman(RequestDocument& document, const PostmanUrl& url) {
    const PostmanUrlPieces pieces = split_postman_url(postman_url_text(url));
    const std::string query = url.query ? postman_query_text(*url.query) : pieces.query;
    const std::string fragment = pieces.has_fragment ? "#" + pieces.fragment : std::string();
    replace_key_value_rows(document.params, {});
    set_url_and_mirror_query(document, pieces.head + (query.empty() ? "" : "?" + query) + fragment);
}

std::string rows_query_keeping_placeholders(const std::vector<KeyValueRow>& rows) {
    std::string query;
    for (const KeyValueRow& row : rows) {
        if (row.key.empty()) continue;
        if (!query.empty()) query += '&';
        query += encode_keeping_placeholders(row.key) + "=" + encode_keeping_placeholders(row.value);
    }
    return query;
}

// The URL a send builds from the document (without an API key's query pair, which the auth holds).
std::string sent_url(const RequestDocument& document) {
    const PostmanUrlPieces pieces = split_postman_url(document.url);
    const bool from_rows = url_query_source(document.url) == UrlQuerySource::ParamRows;
    std::string query = from_rows ? std::string() : pieces.query;
    const std::string rows = rows_query_keeping_placeholders(document.params.rows);
    if (!rows.empty()) query += (query.empty() ? "" : "&") + rows;
    std::string url = pieces.head;
    if (!query.empty() || (pieces.has_query && !from_rows)) url += "?" + query;
    return url + (pieces.has_fragment ? "#" + pieces.fragment : std::string());
}

std::optional<PostmanBody> body_to_postman(const RequestBody& body) {
    PostmanBody out;
    switch (body.body_mode) {
        case BodyMode::Text:
            if (trim_unicode_space(body.body_editor.text).empty()) return std::nullopt;
            out.mode = "raw";
            out.raw = body.body_editor.text;
            out.options = PostmanBodyOptions{PostmanRawOptions{std::string(language_of(body.raw_body_type))}};
            return out;
        case BodyMode::FormUrlEncoded:
            out.mode = "urlencoded";
            for (const KeyValueRow& row : body.form_rows) {
                if (!row.key.empty()) out.urlencoded.push_back({row.key, row.value, std::nullopt});
            }
            return out;
        case BodyMode::Multipart:
            out.mode = "formdata";
            for (const MultipartRow& row : body.multipart_rows) {
                if (row.name.empty()) continue;
                if (row.kind == MultipartKind::File) {
                    out.formdata.push_back({row.name, "", "file", row.value, std::nullopt});
                } else {
                    out.formdata.push_back({row.name, row.value, "text", std::nullopt, std::nullopt});
                }
            }
            return out;
        // The file's path, as the import reads it back; a file not chosen yet leaves nothing to write.
        case BodyMode::Binary:
            if (body.binary_file.empty()) return std::nullopt;
            out.mode = "file";
            out.file = PostmanFileBody{body.binary_file, std::nullopt};
            return out;
    }
    return std::nullopt;
}

}  // namespace

PostmanLeftOut& PostmanLeftOut::operator+=(const PostmanLeftOut& other) {
    variables += other.variables;
    scripts += other.scripts;
    bodies += other.bodies;
    part_types += other.part_types;
    authentications += other.authentications;
    return *this;
}

PostmanLeftOut postman_left_out_of(std::optional<std::size_t> variables, std::optional<std::size_t> scripts,
                                   const std::optional<PostmanAuth>& auth) {
    PostmanLeftOut left_out;
    left_out.variables = variables.value_or(0);
    left_out.scripts = scripts.value_or(0);
    if (auth && !has_auth_form(*auth)) left_out.authentications = 1;
    return left_out;
}

std::optional<RequestDocument> postman_item_to_request(const PostmanItem& item,
                                                       const std::optional<PostmanAuth>& inherited,
                                                       PostmanLeftOut* left_out) {
    PostmanLeftOut ignored;
    PostmanLeftOut& lost = left_out ? *left_out : ignored;
    if (!item.request || !item.request->url) return std::nullopt;
    // The item's own; what it inherits is counted where it is given.
    lost += postman_left_out_of(item.variables, item.scripts, item.request->auth);
    const PostmanRequest& request = *item.request;
    RequestDocument document = new_request_document();
    // Files written by hand or by other tools hold "delete" as readily as "DELETE"; a method of its own stays as
    // written.
    document.method = request.method.empty() ? "GET" : standard_method_in_upper_case(request.method);
    url_from_postman(document, *request.url);

    NameValuePairs headers;
    for (const PostmanHeader& header : request.header) {
        if (!is_disabled(header.disabled)) headers.emplace_back(header.key, header.value);
    }
    replace_key_value_rows(document.headers, headers);

    if (request.body) body_from_postman(document.body, *request.body, lost);
    if (const auto& auth = request.auth ? request.auth : inherited) document.auth = auth_from_postman(*auth);
    return document;
}

PostmanRequest postman_request_from_document(const RequestDocument& document) {
    PostmanRequest request;
    request.method = document.method;
    for (const KeyValueRow& row : document.headers.rows) {
        if (!row.key.empty()) request.header.push_back({row.key, row.value, std::nullopt});
    }
    request.body = body_to_postman(document.body);
    // No authentication: a file written for sharing holds no credentials.
    request.url = postman_url_from_raw(sent_url(document));
    return request;
}

}  // namespace brimlet
