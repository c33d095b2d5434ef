#include "ui/views/http_request_view/request_conversions.hpp"

#include <fmt/format.h>

#include "http_client/base64.hpp"
#include "ui/views/http_request_view/url_params.hpp"
#include "util/ascii.hpp"
#include "util/overloaded.hpp"
#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The URL text split at its first "#": what comes before, and the fragment with its "#".
struct UrlParts {
    std::string head;
    std::string fragment;

    void append_query(std::string_view query) {
        if (query.empty()) return;
        head += head.find('?') == std::string::npos ? '?' : '&';
        head += query;
    }
};

UrlParts split_url(const std::string& url, bool drop_query) {
    std::size_t hash = url.find('#');
    UrlParts parts{url.substr(0, hash), hash == std::string::npos ? std::string() : url.substr(hash)};
    if (drop_query) parts.head = parts.head.substr(0, parts.head.find('?'));
    return parts;
}

std::string encoded_pair(std::string_view key, std::string_view value) {
    return percent_encode_component(key) + "=" + percent_encode_component(value);
}

void add_authorization(const Auth& auth, UrlParts& url, HeaderList& headers) {
    std::visit(overloaded{
                   [](const auth::None&) {},
                   [&](const auth::BearerToken& bearer) {
                       if (!bearer.token.empty()) headers.emplace_back("Authorization", "Bearer " + bearer.token);
                   },
                   [&](const auth::Basic& basic) {
                       if (basic.user.empty() && basic.pass.empty()) return;
                       headers.emplace_back("Authorization",
                                            "Basic " + http::base64_encode(basic.user + ":" + basic.pass));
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
    for (const auto& [name, value] : headers) {
        if (ascii_iequals(name, "Content-Type")) return;
    }
    headers.emplace_back("Content-Type", std::string(type));
}

}  // namespace

UrlQuerySource url_query_source(const std::string& url) {
    return mirrored_query_pairs(url).empty() ? UrlQuerySource::UrlText : UrlQuerySource::ParamRows;
}

Result<HttpRequest> build_http_request(const RequestDocument& document) {
    return build_http_request(document, url_query_source(document.url));
}

Result<HttpRequest> build_http_request(const RequestDocument& document, UrlQuerySource query_source) {
    const RequestBody& body = document.body;
    HttpRequest request;

    // Once the rows stand for the URL's query they alone decide it: a removed row is not sent again.
    UrlParts url = split_url(document.url, query_source == UrlQuerySource::ParamRows);
    url.append_query(query_from_rows(document.params.rows));

    for (const auto& row : document.headers.rows) {
        if (!row.key.empty()) request.headers.emplace_back(row.key, row.value);
    }
    add_authorization(document.auth, url, request.headers);

    switch (body.body_mode) {
        case BodyMode::Text:
            if (!is_blank(body.body_editor.text)) {
                request.body = body.body_editor.text;
                add_content_type(request.headers, raw_content_type(body.raw_body_type));
            }
            break;
        case BodyMode::Multipart:
            for (const auto& row : body.multipart_rows) {
                if (row.name.empty()) continue;
                if (row.kind == MultipartKind::File) {
                    request.multipart_fields.push_back({row.name, multipart_value::File{row.value, std::nullopt}});
                } else {
                    request.multipart_fields.push_back({row.name, multipart_value::Text{row.value}});
                }
            }
            break;
        case BodyMode::FormUrlEncoded: {
            std::string form = query_from_rows(body.form_rows);
            if (!form.empty()) {
                request.body = std::move(form);
                add_content_type(request.headers, "application/x-www-form-urlencoded");
            }
            break;
        }
    }

    // Every text is a method: unknown ones, the empty one included, become custom methods.
    request.method = parse_http_method(document.method);
    request.url = url.head + url.fragment;
    request.config = document.request_config;
    request.auth = document.auth;
    return request;
}

RequestDocument document_from_curl(CurlCommand command) {
    RequestDocument document = new_request_document();
    set_url_and_mirror_query(document, std::move(command.url));
    document.method = std::move(command.method);
    if (command.body) document.body.body_editor = text_editor_with_text(std::move(*command.body));
    replace_key_value_rows(document.headers, command.headers);
    if (command.user && command.password) {
        if (command.digest) {
            document.auth = auth::Digest{*command.user, *command.password};
        } else {
            document.auth = auth::Basic{*command.user, *command.password};
        }
    }
    if (command.insecure) document.request_config.tls.verify_ssl = false;
    if (!command.form_fields.empty()) {
        RequestBody& body = document.body;
        body.body_mode = BodyMode::Multipart;
        body.multipart_rows.clear();
        for (std::size_t i = 0; i < command.form_fields.size(); ++i) {
            auto& [name, value] = command.form_fields[i];
            std::uint64_t id = body.multipart_rows.size();
            // The part says whether the value is a text or a file's path behind its "@" or "<".
            const bool file = i < command.form_parts.size() ? command.form_parts[i].kind != CurlFormKind::Text
                                                            : value.starts_with('@');
            if (file) {
                body.multipart_rows.push_back({std::move(name), value.substr(1), id, MultipartKind::File});
            } else {
                body.multipart_rows.push_back({std::move(name), std::move(value), id, MultipartKind::Text});
            }
        }
        body.next_multipart_id = body.multipart_rows.size();
    }
    return document;
}

void apply_pasted_request(RequestDocument& current, RequestDocument pasted) {
    pasted.scripts = std::move(current.scripts);
    const bool verify = current.request_config.tls.verify_ssl && pasted.request_config.tls.verify_ssl;
    pasted.request_config = std::move(current.request_config);
    pasted.request_config.tls.verify_ssl = verify;
    current = std::move(pasted);
}

}  // namespace brimlet
