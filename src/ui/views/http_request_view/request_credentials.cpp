#include "ui/views/http_request_view/request_credentials.hpp"

#include <algorithm>

#include "data/header_lookup.hpp"
#include "http_client/url_tools.hpp"
#include "ui/views/http_request_view/request_conversions.hpp"
#include "util/ascii.hpp"
#include "util/overloaded.hpp"
#include "util/url_userinfo.hpp"

namespace brimlet {

void leave_out_proxy_password(RequestConfig& config) {
    if (config.proxy_url) config.proxy_url = without_url_password(*config.proxy_url);
    if (config.proxy) {
        config.proxy->url = without_url_password(config.proxy->url);
        if (config.proxy->auth) config.proxy->auth->password.clear();
    }
}

void leave_out_credentials(HttpRequest& request) {
    std::optional<auth::ApiKey> key;
    if (request.auth) {
        remove_added_authorization(*request.auth, request.url, request.headers);
        // What earlier versions kept of an OAuth 2.0 token's header.
        if (std::holds_alternative<auth::OAuth2>(*request.auth)) {
            auto kept = std::ranges::find(request.headers, std::pair<std::string, std::string>("Authorization", "Bearer "));
            if (kept != request.headers.end()) request.headers.erase(kept);
        }
        if (const auto* api_key = std::get_if<auth::ApiKey>(&*request.auth); api_key && !api_key->key.empty()) {
            key = *api_key;
        }
    }
    // A pre-request script may have moved the key's pair or header; wherever it stands, its value goes.
    if (key && key->location == ApiKeyLocation::Query && !key->value.empty()) {
        request.url = http::with_query_value_left_out(request.url, key->key, key->value);
    }
    for (auto& [name, value] : request.headers) {
        const bool key_header = key && key->location == ApiKeyLocation::Header && ascii_iequals(name, key->key);
        if (is_credential_header(name) || key_header) value.clear();
    }
    request.url = without_url_password(request.url);
    leave_out_proxy_password(request.config);
    if (request.auth) request.auth = auth_without_credentials(*request.auth);
}

namespace {

bool auth_credential_left_out(const Auth& auth) {
    const std::string* credential = auth_credential(auth);
    if (!credential || !credential->empty()) return false;
    // An API key without a name, and a Basic or Digest form left blank, were never filled in.
    return std::visit(overloaded{
                          [](const auth::ApiKey& key) { return !key.key.empty(); },
                          [](const auth::Basic& basic) { return !basic.user.empty(); },
                          [](const auth::Digest& digest) { return !digest.user.empty(); },
                          [](const auto&) { return true; },
                      },
                      auth);
}

bool proxy_password_left_out(const RequestConfig& config) {
    if (config.proxy_url && url_password_left_out(*config.proxy_url)) return true;
    if (!config.proxy) return false;
    return url_password_left_out(config.proxy->url) ||
           (config.proxy->auth && !config.proxy->auth->username.empty() && config.proxy->auth->password.empty());
}

bool still_left_out(const RequestDocument& document, const StoredPairs& headers, const LeftOutCredential& credential) {
    return std::visit(overloaded{
                          [&](const left_out::AuthCredential&) { return auth_credential_left_out(document.auth); },
                          [&](const left_out::Header& header) { return header_still_left_out(headers, header.name); },
                          [&](const left_out::UrlPassword&) { return url_password_left_out(document.url); },
                          [&](const left_out::ProxyPassword&) {
                              return proxy_password_left_out(document.request_config);
                          },
                      },
                      credential);
}

}  // namespace

std::vector<LeftOutCredential> left_out_credentials(const RequestDocument& document) {
    const StoredPairs headers = keyed_pairs(document.headers.rows);
    std::vector<LeftOutCredential> left_out;
    if (auth_credential_left_out(document.auth)) left_out.emplace_back(left_out::AuthCredential{});
    for (LeftOutCredential& header : left_out_headers(headers)) left_out.push_back(std::move(header));
    if (url_password_left_out(document.url)) left_out.emplace_back(left_out::UrlPassword{});
    if (proxy_password_left_out(document.request_config)) left_out.emplace_back(left_out::ProxyPassword{});
    return left_out;
}

std::vector<std::string> missing_credentials(const RequestDocument& document,
                                             const std::vector<LeftOutCredential>& left_out) {
    const StoredPairs headers = keyed_pairs(document.headers.rows);
    std::vector<std::string> missing;
    for (const LeftOutCredential& credential : left_out) {
        if (still_left_out(document, headers, credential)) missing.push_back(left_out_label(credential, document.auth));
    }
    return missing;
}

}  // namespace brimlet
