/*
 * Builds the answer to an HTTP Digest challenge from text alone, with no network access and no
 * state kept between calls. A caller tests the WWW-Authenticate value with is_digest_challenge,
 * splits it with parse_digest_challenge and hands the map to digest_authorization, which hashes
 * credentials, method and request-target through md5_hex. Whatever goes into the hash must also
 * appear unchanged in the header, because the server repeats the calculation from the header's
 * fields.
 */
#include "http_client/digest_auth.hpp"

#include <array>

#include <boost/url/parse.hpp>
#include <fmt/format.h>
#include <openssl/evp.h>

#include "http_client/header_checks.hpp"

namespace brimlet::http {

namespace {
std::string_view trim_space(std::string_view text) {
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}
}  // namespace

bool is_digest_challenge(std::string_view www_authenticate) {
    return is_visible_ascii(www_authenticate) && www_authenticate.size() >= 7 &&
           www_authenticate.starts_with("Digest ");
}

DigestChallenge parse_digest_challenge(std::string_view www_authenticate) {
    DigestChallenge params;
    // The 7 bytes are "Digest ". The min keeps substr from throwing on a shorter value, which then
    // gives an empty map.
    std::string_view rest = www_authenticate.substr(std::min<std::size_t>(7, www_authenticate.size()));
    while (true) {
        std::size_t comma = rest.find(',');
        // Without a further comma the count is npos, so the last piece is still taken before the
        // loop ends. A list such as qop="auth,auth-int" gives qop the value auth and skips the
        // second piece.
        std::string_view piece = trim_space(rest.substr(0, comma));
        // Only the first "=" separates, so a nonce that ends in "==" keeps its padding.
        std::size_t eq = piece.find('=');
        if (eq != std::string_view::npos) {
            std::string_view name = trim_space(piece.substr(0, eq));
            std::string_view value = trim_space(piece.substr(eq + 1));
            while (!value.empty() && value.front() == '"') value.remove_prefix(1);
            while (!value.empty() && value.back() == '"') value.remove_suffix(1);
            params[std::string(name)] = std::string(value);
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return params;
}

std::string digest_uri(std::string_view url) {
    auto parsed = boost::urls::parse_uri_reference(url);
    if (!parsed) return "/";
    std::string_view path = parsed->encoded_path();
    // A URL with a query but no path gives "/?x=1", since a request-target has to begin with a
    // slash.
    std::string uri = path.empty() ? std::string(1, '/') : std::string(path);
    if (parsed->has_query()) {
        uri += '?';
        uri += std::string_view(parsed->encoded_query());
    }
    return uri;
}

std::string md5_hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    std::string hex;
    hex.reserve(length * 2);
    // Two digits per byte keep leading zeros: 10 becomes "0a", and the 16 bytes of an MD5 give 32
    // characters.
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

std::optional<std::string> digest_authorization(std::string_view user, std::string_view pass,
                                                const HttpMethod& method, std::string_view url,
                                                const DigestChallenge& challenge,
                                                std::chrono::system_clock::time_point now) {
    auto realm = challenge.find("realm");
    auto nonce = challenge.find("nonce");
    if (realm == challenge.end() || nonce == challenge.end()) return std::nullopt;

    const std::string uri = digest_uri(url);
    const std::string qop = "auth";
    const std::string nc = "00000001";
    auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // The clock's nanoseconds in hexadecimal; a time before the epoch counts as 0 instead of
    // turning negative.
    const std::string cnonce = fmt::format("{:x}", since_epoch > 0 ? static_cast<unsigned long long>(since_epoch) : 0ULL);

    const std::string ha1 = md5_hex(fmt::format("{}:{}:{}", user, realm->second, pass));
    const std::string ha2 = md5_hex(fmt::format("{}:{}", http_method_name(method), uri));
    const std::string response =
        md5_hex(fmt::format("{}:{}:{}:{}:{}:{}", ha1, nonce->second, nc, cnonce, qop, ha2));

    std::string value = fmt::format(
        "Digest username=\"{}\", realm=\"{}\", nonce=\"{}\", uri=\"{}\", response=\"{}\", qop={}, nc={}, "
        "cnonce=\"{}\"",
        user, realm->second, nonce->second, uri, response, qop, nc, cnonce);
    // The server expects its opaque value back unchanged, and the field is left out when the
    // challenge had none.
    if (auto opaque = challenge.find("opaque"); opaque != challenge.end()) {
        value += fmt::format(", opaque=\"{}\"", opaque->second);
    }
    return value;
}

}  // namespace brimlet::http
