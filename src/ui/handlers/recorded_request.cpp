/*
 * Builds the copies of a request and its response that go into the history. recorded_request works
 * in one of two ways: with secret variables it rebuilds the request from the typed document using
 * placeholders, otherwise it takes the request being sent. Both pass through recorded_from, which
 * strips credentials before serializing. recorded_response_json then uses the resulting
 * RecordedRequest to bring the response's URLs in line with it.
 */
#include "ui/handlers/recorded_request.hpp"

#include <algorithm>

#include "data/json_forms.hpp"
#include "http_client/url_tools.hpp"
#include "protocols/scripts/pre_request.hpp"
#include "protocols/scripts/script_context.hpp"
#include "ui/handlers/http_request_send.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "ui/views/http_request_view/request_credentials.hpp"
#include "util/url_userinfo.hpp"

namespace brimlet {

namespace {

// The environment's variables with each secret one's value replaced by its own placeholder; none when no variable
// is secret.
std::optional<StoredPairs> placeholder_variables(const EnvironmentRecord& environment) {
    StoredPairs variables = environment.variables;
    bool any_secret = false;
    for (auto& [name, value] : variables) {
        // Variables that are not secret keep their real values, so the recorded request still
        // shows what was sent for them.
        if (std::ranges::find(environment.secret_keys, name) == environment.secret_keys.end()) continue;
        // A variable named token gets the value {{token}}, so substituting it writes the same
        // placeholder back into the document.
        value = "{{" + name + "}}";
        any_secret = true;
    }
    // No secret means the caller can record the sent request directly and need not build a second
    // one.
    if (!any_secret) return std::nullopt;
    return variables;
}

// The request again, with the secret variables' placeholders; none when it cannot be made as the send was.
std::optional<HttpRequest> placeholder_request(const RequestDocument& typed, RawBodyType sent_body_type,
                                               const StoredPairs& variables,
                                               const std::vector<ScriptAction>& pre_request) {
    RequestDocument document = typed;
    // The query's source is determined from the typed URL first, because the substitution may
    // change that URL; the next steps adjust it to the result.
    UrlQuerySource source = url_query_source(document.url);
    substitute_variables(document, variables);
    source = query_source_after_substitution(source, document);
    document.body.raw_body_type = sent_body_type;
    auto request = build_http_request(std::move(document), source);
    if (!request) return std::nullopt;
    // The actions run in a fresh context holding the placeholder variables, so a script that reads
    // a secret variable gets its placeholder too.
    ScriptContext context = new_script_context();
    for (const auto& [name, value] : variables) context.variables[name] = value;
    if (!apply_pre_request_actions(pre_request, *request, context)) return std::nullopt;
    return std::move(*request);
}

RecordedRequest recorded_from(HttpRequest& request) {
    // Must come before the serialization and the copy of the URL, as both are taken from the
    // stripped request. The empty third member is filled by recorded_request.
    leave_out_credentials(request);
    return RecordedRequest{serialize_http_request(request), request.url, {}};
}

}  // namespace

std::shared_ptr<const RecordedRequest> recorded_request(const RequestDocument& typed, RawBodyType sent_body_type,
                                                        const EnvironmentRecord* environment,
                                                        const std::vector<ScriptAction>& pre_request,
                                                        HttpRequest& sent) {
    RecordedRequest recorded;
    const auto variables = environment ? placeholder_variables(*environment) : std::nullopt;
    if (variables) {
        if (auto request = placeholder_request(typed, sent_body_type, *variables, pre_request)) {
            recorded = recorded_from(*request);
        } else {
            // Kept without a request rather than with a secret: the URL as typed holds placeholders only.
            recorded.url = without_url_password(typed.url);
        }
    } else {
        // The copy borrows the body for the write instead of copying it.
        HttpRequest kept{sent.method,           sent.url,  sent.headers, std::move(sent.body), sent.config,
                         sent.multipart_fields, sent.auth, sent.body_file};
        recorded = recorded_from(kept);
        // The body was moved out of the outgoing request above and has to return before the caller
        // sends it.
        sent.body = std::move(kept.body);
    }
    // An API key sent in the query can turn up again in redirect URLs. The pair is remembered from
    // the real request so that recorded_response_json can remove it there.
    if (const auto* key = sent.auth ? std::get_if<auth::ApiKey>(&*sent.auth) : nullptr;
        key && key->location == ApiKeyLocation::Query && !key->key.empty() && !key->value.empty()) {
        recorded.secret_query_pairs.emplace_back(key->key, key->value);
    }
    return std::make_shared<const RecordedRequest>(std::move(recorded));
}

std::optional<std::string> recorded_response_json(const HttpResponse& response, const RecordedRequest& recorded) {
    auto kept_url = [&](const std::string& url) {
        // A redirect entry equal to the final URL gets the same recorded form, so the two stay
        // alike in the history.
        if (url == response.url) return recorded.url;
        std::string kept = without_url_password(url);
        for (const auto& [name, value] : recorded.secret_query_pairs) {
            kept = http::with_query_value_left_out(kept, name, value);
        }
        return kept;
    };
    // Nothing is copied or serialized when every URL would stay as it is; the empty result tells
    // the caller to use the response's own JSON.
    const bool unchanged = response.url == recorded.url &&
                           std::ranges::all_of(response.redirect_chain,
                                               [&](const std::string& url) { return kept_url(url) == url; });
    if (unchanged) return std::nullopt;
    HttpResponse kept = response;
    kept.url = recorded.url;
    // Compares against the URL of the untouched response, not of the copy, whose URL has already
    // been replaced.
    for (std::string& url : kept.redirect_chain) url = kept_url(url);
    return serialize_http_response(kept);
}

}  // namespace brimlet
