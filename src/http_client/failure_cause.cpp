/*
 * Turns a failed transfer into one short phrase that says what went wrong. failure_cause goes from
 * the specific to the general: a telling phrase in the detail text, then codes with their own
 * wording, then the remaining TLS codes, and finally libcurl's text or its bare code number. The
 * functions keep no state and work only on their arguments.
 */
#include "http_client/failure_cause.hpp"

#include <cerrno>

#include <fmt/format.h>

namespace brimlet::http {

namespace {

// Trailing line ends and spaces are cut first, so a detail made only of them gives the cause
// alone, without a dangling colon.
std::string with_detail(std::string_view cause, std::string_view detail) {
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r' || detail.back() == ' ')) {
        detail.remove_suffix(1);
    }
    if (detail.empty()) return std::string(cause);
    return fmt::format("{}: {}", cause, detail);
}

// Takes an errno value; 0 or one not listed here gives the general wording.
std::string connect_cause(long os_error) {
    switch (os_error) {
        case ECONNREFUSED: return "connection refused";
        case ENETUNREACH: return "network unreachable";
        case EHOSTUNREACH: return "host unreachable";
        case ETIMEDOUT: return "connection timed out";
        default: return "could not connect";
    }
}

// Holds only the TLS codes without their own wording in failure_cause, which handles the others
// before it asks here.
bool is_tls_code(CURLcode code) {
    switch (code) {
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CIPHER:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT: return true;
        default: return false;
    }
}

}  // namespace

std::string seconds_text(std::chrono::nanoseconds duration) {
    const auto count = duration.count();
    if (count % 1'000'000'000 == 0) return fmt::format("{} s", count / 1'000'000'000);
    // Rounds to milliseconds and drops the zeros: 1.5 s goes from "1.500" to "1.5". The loop stops
    // at the point, so 10.0001 s goes from "10.000" to "10." and then "10", keeping the zero of
    // the whole part.
    std::string text = fmt::format("{:.3f}", static_cast<double>(count) / 1e9);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + " s";
}

// Returns a view into the given text, which must outlive it, and an empty view when there is no
// "://". The authority "u:p@host:8080" gives "host".
std::string_view url_host(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The path and query are already cut off, so an "@" in them cannot be mistaken for the end of
    // the user part.
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // An IPv6 address contains colons, so it must be handled before the port is cut: "[::1]:80"
    // gives "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the result is empty.
    if (rest.starts_with('[')) return rest.substr(0, rest.find(']') + 1);
    return rest.substr(0, rest.find(':'));
}

std::string failure_cause(const TransferFailure& failure) {
    const std::string_view detail = failure.detail;
    // TLS 1.3 servers refuse a missing client certificate after the handshake, so it surfaces as a lost connection.
    if (detail.find("alert certificate required") != std::string_view::npos) {
        return "TLS: the server requires a client certificate";
    }
    switch (failure.code) {
        case CURLE_OPERATION_TIMEDOUT: return fmt::format("timed out after {}", seconds_text(failure.time_limit));
        case CURLE_COULDNT_RESOLVE_HOST: return fmt::format("could not resolve host {} (DNS)", failure.host);
        case CURLE_COULDNT_RESOLVE_PROXY: return "could not resolve the proxy's host (DNS)";
        case CURLE_COULDNT_CONNECT: {
            std::string cause = connect_cause(failure.os_error);
            // Through a proxy, the refused or unreachable peer is the proxy and not the request's
            // host, so the text says so.
            return failure.via_proxy ? "proxy: " + cause : cause;
        }
        case CURLE_PEER_FAILED_VERIFICATION: return with_detail("TLS certificate verification failed", detail);
        case CURLE_SSL_CONNECT_ERROR: return with_detail("TLS handshake failed", detail);
        case CURLE_SSL_CACERT_BADFILE: return "TLS: the CA certificate could not be used";
        case CURLE_SSL_CERTPROBLEM: return "TLS: the client certificate or key could not be used";
        case CURLE_GOT_NOTHING: return "the server closed the connection without answering";
        case CURLE_SEND_ERROR: return with_detail("connection lost while sending", detail);
        case CURLE_RECV_ERROR: return with_detail("connection lost while receiving", detail);
        case CURLE_PARTIAL_FILE: return "the connection closed before the whole body arrived";
        case CURLE_WEIRD_SERVER_REPLY: return with_detail("the answer is not HTTP", detail);
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return with_detail("HTTP/2 error", detail);
        case CURLE_PROXY: return with_detail("proxy error", detail);
        case CURLE_OUT_OF_MEMORY:
            // libcurl refuses a header line beyond its limit as memory it will not take.
            if (failure.in_response_headers) return "the response header is too large";
            break;
        default: break;
    }
    if (is_tls_code(failure.code)) return with_detail("TLS error", detail);
    // An empty cause gives ": " and the detail, or nothing when the detail is blank. The first
    // form loses its two leading characters; the second falls through to the code number.
    std::string cause = with_detail("", detail);
    if (cause.starts_with(": ")) return cause.substr(2);
    return fmt::format("transfer failed (libcurl code {})", static_cast<int>(failure.code));
}

}  // namespace brimlet::http
