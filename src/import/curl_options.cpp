/*
 * Looks up curl options in a constant table sorted by name, giving a row with the long name, the
 * one-letter form and whether an argument follows. Long names go through a binary search, so exact
 * names and abbreviations are settled from at most two neighbouring rows; letters go through a
 * linear scan, since the rows are not ordered by letter. The lookups keep no state and can be
 * called in any order. An option that cannot be settled comes back as nullopt, which does not tell
 * unknown from ambiguous.
 */
#include "import/curl_options.hpp"

#include <algorithm>
#include <array>

namespace brimlet {

namespace {

// Every option of curl 7.88 (`curl --help all` and its manual), sorted by name.
constexpr std::array kOptions = std::to_array<CurlOption>({
    {"abstract-unix-socket", 0, true}, {"alt-svc", 0, true}, {"anyauth", 0, false},
    {"append", 'a', false}, {"aws-sigv4", 0, true}, {"basic", 0, false},
    {"cacert", 0, true}, {"capath", 0, true}, {"cert", 'E', true},
    {"cert-status", 0, false}, {"cert-type", 0, true}, {"ciphers", 0, true},
    {"compressed", 0, false}, {"compressed-ssh", 0, false}, {"config", 'K', true},
    {"connect-timeout", 0, true}, {"connect-to", 0, true}, {"continue-at", 'C', true},
    {"cookie", 'b', true}, {"cookie-jar", 'c', true}, {"create-dirs", 0, false},
    {"create-file-mode", 0, true}, {"crlf", 0, false}, {"crlfile", 0, true},
    {"curves", 0, true}, {"data", 'd', true}, {"data-ascii", 0, true},
    {"data-binary", 0, true}, {"data-raw", 0, true}, {"data-urlencode", 0, true},
    {"delegation", 0, true}, {"digest", 0, false}, {"disable", 'q', false},
    {"disable-eprt", 0, false}, {"disable-epsv", 0, false}, {"disallow-username-in-url", 0, false},
    {"dns-interface", 0, true}, {"dns-ipv4-addr", 0, true}, {"dns-ipv6-addr", 0, true},
    {"dns-servers", 0, true}, {"doh-cert-status", 0, false}, {"doh-insecure", 0, false},
    {"doh-url", 0, true}, {"dump-header", 'D', true}, {"egd-file", 0, true},
    {"engine", 0, true}, {"etag-compare", 0, true}, {"etag-save", 0, true},
    {"expect100-timeout", 0, true}, {"fail", 'f', false}, {"fail-early", 0, false},
    {"fail-with-body", 0, false}, {"false-start", 0, false}, {"form", 'F', true},
    {"form-escape", 0, false}, {"form-string", 0, true}, {"ftp-account", 0, true},
    {"ftp-alternative-to-user", 0, true}, {"ftp-create-dirs", 0, false}, {"ftp-method", 0, true},
    {"ftp-pasv", 0, false}, {"ftp-port", 'P', true}, {"ftp-pret", 0, false},
    {"ftp-skip-pasv-ip", 0, false}, {"ftp-ssl-ccc", 0, false}, {"ftp-ssl-ccc-mode", 0, true},
    {"ftp-ssl-control", 0, false}, {"get", 'G', false}, {"globoff", 'g', false},
    {"happy-eyeballs-timeout-ms", 0, true}, {"haproxy-protocol", 0, false}, {"head", 'I', false},
    {"header", 'H', true}, {"help", 'h', false}, {"hostpubmd5", 0, true},
    {"hostpubsha256", 0, true}, {"hsts", 0, true}, {"http0.9", 0, false},
    {"http1.0", '0', false}, {"http1.1", 0, false}, {"http2", 0, false},
    {"http2-prior-knowledge", 0, false}, {"http3", 0, false}, {"http3-only", 0, false},
    {"ignore-content-length", 0, false}, {"include", 'i', false}, {"insecure", 'k', false},
    {"interface", 0, true}, {"ipv4", '4', false}, {"ipv6", '6', false},
    {"json", 0, true}, {"junk-session-cookies", 'j', false}, {"keepalive-time", 0, true},
    {"key", 0, true}, {"key-type", 0, true}, {"krb", 0, true},
    {"libcurl", 0, true}, {"limit-rate", 0, true}, {"list-only", 'l', false},
    {"local-port", 0, true}, {"location", 'L', false}, {"location-trusted", 0, false},
    {"login-options", 0, true}, {"mail-auth", 0, true}, {"mail-from", 0, true},
    {"mail-rcpt", 0, true}, {"mail-rcpt-allowfails", 0, false}, {"manual", 'M', false},
    {"max-filesize", 0, true}, {"max-redirs", 0, true}, {"max-time", 'm', true},
    {"metalink", 0, false}, {"negotiate", 0, false}, {"netrc", 'n', false},
    {"netrc-file", 0, true}, {"netrc-optional", 0, false}, {"next", ':', false},
    {"no-alpn", 0, false}, {"no-buffer", 'N', false}, {"no-clobber", 0, false},
    {"no-keepalive", 0, false}, {"no-npn", 0, false}, {"no-progress-meter", 0, false},
    {"no-sessionid", 0, false}, {"noproxy", 0, true}, {"ntlm", 0, false},
    {"ntlm-wb", 0, false}, {"oauth2-bearer", 0, true}, {"output", 'o', true},
    {"output-dir", 0, true}, {"parallel", 'Z', false}, {"parallel-immediate", 0, false},
    {"parallel-max", 0, true}, {"pass", 0, true}, {"path-as-is", 0, false},
    {"pinnedpubkey", 0, true}, {"post301", 0, false}, {"post302", 0, false},
    {"post303", 0, false}, {"preproxy", 0, true}, {"progress-bar", '#', false},
    {"proto", 0, true}, {"proto-default", 0, true}, {"proto-redir", 0, true},
    {"proxy", 'x', true}, {"proxy-anyauth", 0, false}, {"proxy-basic", 0, false},
    {"proxy-cacert", 0, true}, {"proxy-capath", 0, true}, {"proxy-cert", 0, true},
    {"proxy-cert-type", 0, true}, {"proxy-ciphers", 0, true}, {"proxy-crlfile", 0, true},
    {"proxy-digest", 0, false}, {"proxy-header", 0, true}, {"proxy-insecure", 0, false},
    {"proxy-key", 0, true}, {"proxy-key-type", 0, true}, {"proxy-negotiate", 0, false},
    {"proxy-ntlm", 0, false}, {"proxy-pass", 0, true}, {"proxy-pinnedpubkey", 0, true},
    {"proxy-service-name", 0, true}, {"proxy-ssl-allow-beast", 0, false}, {"proxy-ssl-auto-client-cert", 0, false},
    {"proxy-tls13-ciphers", 0, true}, {"proxy-tlsauthtype", 0, true}, {"proxy-tlspassword", 0, true},
    {"proxy-tlsuser", 0, true}, {"proxy-tlsv1", 0, false}, {"proxy-user", 'U', true},
    {"proxy1.0", 0, true}, {"proxy1.0", 0, true}, {"proxytunnel", 'p', false},
    {"pubkey", 0, true}, {"quote", 'Q', true}, {"random-file", 0, true},
    {"range", 'r', true}, {"rate", 0, true}, {"raw", 0, false},
    {"referer", 'e', true}, {"remote-header-name", 'J', false}, {"remote-name", 'O', false},
    {"remote-name-all", 0, false}, {"remote-time", 'R', false}, {"remove-on-error", 0, false},
    {"request", 'X', true}, {"request-target", 0, true}, {"resolve", 0, true},
    {"retry", 0, true}, {"retry-all-errors", 0, false}, {"retry-connrefused", 0, false},
    {"retry-delay", 0, true}, {"retry-max-time", 0, true}, {"sasl-authzid", 0, true},
    {"sasl-ir", 0, false}, {"service-name", 0, true}, {"show-error", 'S', false},
    {"silent", 's', false}, {"socks4", 0, true}, {"socks4a", 0, true},
    {"socks5", 0, true}, {"socks5-basic", 0, false}, {"socks5-gssapi", 0, false},
    {"socks5-gssapi-nec", 0, false}, {"socks5-gssapi-service", 0, true}, {"socks5-hostname", 0, true},
    {"speed-limit", 'Y', true}, {"speed-time", 'y', true}, {"ssl", 0, false},
    {"ssl-allow-beast", 0, false}, {"ssl-auto-client-cert", 0, false}, {"ssl-no-revoke", 0, false},
    {"ssl-reqd", 0, false}, {"ssl-revoke-best-effort", 0, false}, {"sslv2", '2', false},
    {"sslv3", '3', false}, {"stderr", 0, true}, {"styled-output", 0, false},
    {"suppress-connect-headers", 0, false}, {"tcp-fastopen", 0, false}, {"tcp-nodelay", 0, false},
    {"telnet-option", 't', true}, {"tftp-blksize", 0, true}, {"tftp-no-options", 0, false},
    {"time-cond", 'z', true}, {"tls-max", 0, true}, {"tls13-ciphers", 0, true},
    {"tlsauthtype", 0, true}, {"tlspassword", 0, true}, {"tlsuser", 0, true},
    {"tlsv1", '1', false}, {"tlsv1.0", 0, false}, {"tlsv1.1", 0, false},
    {"tlsv1.2", 0, false}, {"tlsv1.3", 0, false}, {"tr-encoding", 0, false},
    {"trace", 0, true}, {"trace-ascii", 0, true}, {"trace-time", 0, false},
    {"unix-socket", 0, true}, {"upload-file", 'T', true}, {"url", 0, true},
    {"url-query", 0, true}, {"use-ascii", 'B', false}, {"user", 'u', true},
    {"user-agent", 'A', true}, {"verbose", 'v', false}, {"version", 'V', false},
    {"write-out", 'w', true}, {"xattr", 0, false},});

// The long-name lookup depends on this order, so a row put in the wrong place stops the build
// instead of making a search miss it. The comparison goes by character code, where "-" and "."
// come before digits and digits before letters: "tls-max", "tls13-ciphers", "tlsauthtype". It has
// to order names as the lambda given to lower_bound does.
static_assert(std::is_sorted(kOptions.begin(), kOptions.end(),
                             [](const CurlOption& a, const CurlOption& b) { return a.name < b.name; }));

}  // namespace

// Takes the name without its leading dashes: "--data" matches no row, while "data" does. Negated
// forms are not derived, so "no-buffer" is found by its own row and "no-compressed" gives nothing.
// The name in the result points at a string literal and outlives the argument.
std::optional<CurlOption> find_long_curl_option(std::string_view name) {
    // An empty name is a prefix of every row and could never pick one, so it is turned away before
    // the search.
    if (name.empty()) return std::nullopt;
    // Rows that start with the name are never less than it and form one run, so if there are any,
    // the first of them is found here. For "max-t" the search passes "max-redirs" and stops at
    // "max-time".
    auto first = std::lower_bound(kOptions.begin(), kOptions.end(), name,
                                  [](const CurlOption& option, std::string_view key) { return option.name < key; });
    // The end check has to come first: a name past the last row, such as "zip", leaves no row to
    // read. "cert-x" stops at "ciphers", which does not start with it, so no row does.
    if (first == kOptions.end() || !first->name.starts_with(name)) return std::nullopt;
    // An exact name wins before the ambiguity test below; otherwise "data" would be refused
    // because "data-ascii" follows it.
    if (first->name == name) return *first;
    // Options sharing a prefix sit together: a prefix is usable only when one option starts with it.
    auto next = first + 1;
    // One neighbour is enough to look at, since the run has no gaps. "max-" stops at
    // "max-filesize" and finds "max-redirs" next, so it gives nothing; "xa" stops at the last row,
    // where next is the end and must not be read.
    if (next != kOptions.end() && next->name.starts_with(name)) return std::nullopt;
    return *first;
}

// Letters are told apart by case: 'o' gives "output", which takes an argument, and 'O' gives
// "remote-name", which does not. The scan returns the first row with the letter, so a letter given
// to two rows would hide the later one.
std::optional<CurlOption> find_short_curl_option(char letter) {
    // Zero marks a row without a letter, so without this test the scan would return the first such
    // row, "abstract-unix-socket". The digit '0' is a different character and finds "http1.0".
    if (letter == 0) return std::nullopt;
    auto found = std::find_if(kOptions.begin(), kOptions.end(), [&](const CurlOption& option) { return option.letter == letter; });
    if (found == kOptions.end()) return std::nullopt;
    return *found;
}

}  // namespace brimlet
