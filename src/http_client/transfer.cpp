/*
 * Runs one HTTP exchange on a libcurl handle lent by the client and turns the outcome into a
 * response or a typed failure. perform_hop checks the request, takes a slot, sets the options and
 * drives the transfer; libcurl's callbacks meanwhile fill one HopState on its stack. Header lines
 * build the status and header map, the end of the final header block asks wants_body, and body
 * bytes then go through the decoder to the reader or stop the transfer. Callbacks note in HopState
 * why they stopped, since libcurl's result code can't tell these cases apart, and perform_hop
 * reads those notes in a fixed order afterwards.
 */
#include "http_client/transfer.hpp"

#include <algorithm>
#include <climits>
#include <memory>

#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "data/header_lookup.hpp"
#include "http_client/client_core.hpp"
#include "http_client/content_decoding.hpp"
#include "http_client/curl_library.hpp"
#include "http_client/failure_cause.hpp"
#include "http_client/header_checks.hpp"
#include "http_client/url_tools.hpp"
#include "util/ascii.hpp"
#include "util/number_text.hpp"

namespace brimlet::http {

namespace {

struct SlistFree {
    void operator()(curl_slist* list) const { libcurl().slist_free_all(list); }
};
using HeaderLines = std::unique_ptr<curl_slist, SlistFree>;

// The Content-Length of a body that arrives as sent (not compressed), else 0.
std::uint64_t expected_body_size(const ResponseHeaderMap& headers) {
    // Content-Length counts the bytes on the wire, so for an encoded body it would not be the
    // decoded size. A length that does not parse gives 0 too.
    if (headers.first("content-encoding") != nullptr) return 0;
    const std::string* length = headers.first("content-length");
    if (length == nullptr) return 0;
    return parse_strict_unsigned<std::uint64_t>(*length).value_or(0);
}

// What the callbacks of one transfer see and fill.
struct HopState {
    const WantsBody* wants_body = nullptr;
    const runtime::AbortHandle* abort = nullptr;
    std::uint16_t status = 0;
    ResponseHeaderMap headers;
    bool headers_complete = false;
    bool discard = false;    // the body is dropped unread
    bool discarded = false;  // the transfer was stopped at the body on purpose
    std::optional<BodyReader> body;
    std::optional<ContentDecoding> decoding;  // undoes the body's Content-Encoding on its way to `body`
    std::optional<std::string> decode_error;  // why the body could not be decoded
    UploadStream* upload = nullptr;        // the streamed body, when there is one
    std::optional<AppError> upload_error;  // why it stopped being read
    // An exception was caught in on_header or on_body. The flag keeps such a stop from passing for
    // the deliberate one, as both return 0.
    bool callback_failed = false;
    char error_buffer[CURL_ERROR_SIZE] = {};

    // Callers check headers_complete first, so this runs once per transfer. Body and decoding are
    // created together or not at all, and on_body relies on that when it uses both without a
    // check.
    void complete_headers() {
        headers_complete = true;
        if ((*wants_body)(status, headers)) {
            body.emplace(body_content_type(headers), kResponseBodyCap, expected_body_size(headers));
            decoding.emplace(headers);
        } else {
            discard = true;
        }
    }
};

std::string_view trim_ows(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Takes the three digits after the first space: "HTTP/1.1 200 OK" has it at index 8, and the code
// grows 2, 20, 200. No space, a non-digit or too few digits gives 0, which on_header treats as a
// final status, not an informational one.
std::uint16_t parse_status(std::string_view status_line) {
    std::size_t space = status_line.find(' ');
    if (space == std::string_view::npos) return 0;
    std::uint16_t code = 0;
    int digits = 0;
    for (std::size_t i = space + 1; i < status_line.size() && digits < 3; ++i, ++digits) {
        char c = status_line[i];
        if (c < '0' || c > '9') return 0;
        code = static_cast<std::uint16_t>(code * 10 + (c - '0'));
    }
    return digits == 3 ? code : 0;
}

std::size_t on_header(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<HopState*>(user);
    const std::size_t length = size * count;
    try {
        if (state.headers_complete) return length;  // trailers
        std::string_view line(buffer, length);
        // A status line opens each block, so headers of an earlier one, such as a 100 Continue,
        // are dropped and do not mix with the final response's.
        if (line.starts_with("HTTP/")) {
            state.status = parse_status(line);
            state.headers = {};
            return length;
        }
        std::string_view content = line;
        while (!content.empty() && (content.back() == '\r' || content.back() == '\n')) content.remove_suffix(1);
        if (content.empty()) {
            // The end of a header block; informational (1xx) blocks are followed by the real one.
            if (state.status >= 200 || state.status < 100) state.complete_headers();
            return length;
        }
        if (content.front() == ' ' || content.front() == '\t') {
            if (!state.headers.entries.empty()) {
                auto& values = state.headers.entries.back().second;
                values.back() += ' ';
                values.back() += trim_ows(content);
            }
            return length;
        }
        std::size_t colon = content.find(':');
        if (colon == std::string_view::npos) return length;
        state.headers.append(content.substr(0, colon), std::string(trim_ows(content.substr(colon + 1))));
        return length;
    } catch (...) {
        // No exception may unwind through libcurl's C frames, so it ends here as a flag and a
        // short count, which stops the transfer.
        state.callback_failed = true;
        return 0;
    }
}

// Receives the body as sent, since libcurl's own decoding is off. Each way of stopping returns 0
// and leaves its own mark (discarded, decode_error or callback_failed), because libcurl reports
// the same write error for all three.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<HopState*>(user);
    const std::size_t length = size * count;
    try {
        if (!state.headers_complete) state.complete_headers();
        if (state.discard) {
            state.discarded = true;
            return 0;  // stops the transfer: this body is not read
        }
        auto fed = state.decoding->feed(std::string_view(data, length),
                                        [&state](std::string_view decoded) { state.body->feed(decoded); });
        if (!fed) {
            state.decode_error = std::move(fed.error());
            return 0;  // stops the transfer: the rest of the body cannot be decoded either
        }
        return length;
    } catch (...) {
        state.callback_failed = true;
        return 0;
    }
}

// Fills libcurl's buffer from the stream. A return of 0 means the end of the body, so a failed
// read has to return CURL_READFUNC_ABORT and leave its reason in upload_error. The state is null
// once perform_hop has cleared READDATA.
std::size_t on_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<HopState*>(user);
    if (state == nullptr || state->upload == nullptr) return 0;
    // Checked for every buffer: a cancelled upload reads no further.
    if (state->abort->is_aborted()) return CURL_READFUNC_ABORT;
    auto read = state->upload->read(buffer, size * count);
    if (!read) {
        state->upload_error = std::move(read.error());
        return CURL_READFUNC_ABORT;
    }
    return *read;
}

// libcurl calls this when it must send the body again, for instance on a new connection. CANTSEEK
// leaves it to libcurl to find another way, while FAIL ends the transfer.
int on_upload_seek(void* user, curl_off_t offset, int origin) {
    auto* state = static_cast<HopState*>(user);
    if (state == nullptr || state->upload == nullptr || origin != SEEK_SET || offset < 0) return CURL_SEEKFUNC_CANTSEEK;
    return state->upload->seek(static_cast<std::uint64_t>(offset)) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& state = *static_cast<HopState*>(user);
    return state.abort->is_aborted() ? 1 : 0;
}

// Runs while libcurl sets up TLS for a new connection, before the handshake. A code other than
// CURLE_OK fails the transfer, so no request goes out without the configured root or identity.
CURLcode on_ssl_context(CURL*, void* context, void* user) {
    const auto& settings = *static_cast<const ClientSettings*>(user);
    auto* ssl_context = static_cast<SSL_CTX*>(context);
    // Added beside the built-in roots, never in their place.
    if (settings.extra_root && !http::add_trusted_root(ssl_context, settings.extra_root->get())) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    if (settings.identity && !http::use_client_identity(ssl_context, *settings.identity)) return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

HopFailure send_failure(std::string text) {
    return {HopFailureKind::Send, from_http_client(HttpClientError{std::move(text)})};
}

HopFailure body_failure(std::string text) {
    return {HopFailureKind::Body, from_http_client(HttpClientError{std::move(text)})};
}

// A name as one line of text: control bytes written as \xNN.
std::string one_line(std::string_view name) {
    std::string out;
    for (char c : name) {
        // Where char is signed, a byte above 0x7F would be negative and count as below 0x20. With
        // the cast UTF-8 text stays as it is, and a line feed becomes \x0A.
        auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? fmt::format("\\x{:02X}", byte) : std::string(1, c);
    }
    return out;
}

// The header lines for libcurl, or the client's error naming the header that may not be sent (its value is
// never shown: it may be a secret).
std::expected<HeaderLines, std::string> header_lines(const HopRequest& request) {
    HeaderLines lines;
    // slist_append returns the same head for a list that already has one, so only the first append
    // sets the owner: resetting it to the pointer it holds would free the list. After a failed
    // append the earlier lines are still owned and get freed.
    auto add = [&](const std::string& line) {
        curl_slist* head = libcurl().slist_append(lines.get(), line.c_str());
        if (head == nullptr) return false;
        if (!lines) lines.reset(head);
        return true;
    };
    for (const auto& [name, value] : request.headers) {
        if (!is_http_token(name)) return std::unexpected(fmt::format("builder error: invalid header name '{}'", one_line(name)));
        if (!is_valid_header_value(value)) {
            return std::unexpected(fmt::format("builder error: header '{}' has {} in its value", name,
                                               value.find_first_of("\r\n") != std::string::npos ? "a line break" : "a control character"));
        }
        // libcurl writes "name;" as a header with an empty value.
        std::string line = value.empty() ? ascii_to_lower(name) + ";" : ascii_to_lower(name) + ": " + value;
        if (!add(line)) return std::unexpected(std::string("builder error"));
    }
    // libcurl's own additions to a body that the engine does not make: a form Content-Type and Expect.
    const bool has_body = !std::holds_alternative<std::monostate>(request.body);
    // A name with a colon and nothing after it makes libcurl leave out its own header of that
    // name. It is added only when the request does not set that header itself.
    if (has_body && !find_header(request.headers, "content-type") && !add("Content-Type:")) {
        return std::unexpected(std::string("builder error"));
    }
    if (has_body && !find_header(request.headers, "expect") && !add("Expect:")) {
        return std::unexpected(std::string("builder error"));
    }
    return lines;
}

// The options every request of a client shares; set once on each of its handles.
void configure_for_client(CURL* easy, HttpClientCore& client) {
    // Held by reference: the SSL callback data below points at these settings, so they must stay
    // at this address while the handle is in use. The string options are copied by libcurl.
    const ClientSettings& settings = client.settings;
    libcurl().easy_setopt(easy, CURLOPT_SHARE, client.share);
    libcurl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    libcurl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    libcurl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    libcurl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    libcurl().easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    // Every encoding libcurl knows is offered, and the body arrives as sent: ContentDecoding undoes it, and tells a
    // stream that ends early, which libcurl would pass on as a shorter body.
    libcurl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    libcurl().easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Otherwise a proxy's answer to CONNECT would reach on_header too, and its 200 would complete
    // the headers before the server itself has answered.
    libcurl().easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!settings.user_agent.empty()) libcurl().easy_setopt(easy, CURLOPT_USERAGENT, settings.user_agent.c_str());
    if (settings.cookie_store) libcurl().easy_setopt(easy, CURLOPT_COOKIEFILE, "");

    if (settings.proxy) {
        libcurl().easy_setopt(easy, CURLOPT_PROXY, settings.proxy->c_str());
        libcurl().easy_setopt(easy, CURLOPT_NOPROXY, "");  // a configured proxy serves every host
        if (settings.proxy_auth) {
            libcurl().easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            libcurl().easy_setopt(easy, CURLOPT_PROXYUSERNAME, settings.proxy_auth->username.c_str());
            libcurl().easy_setopt(easy, CURLOPT_PROXYPASSWORD, settings.proxy_auth->password.c_str());
        }
    }
    if (!settings.verify_tls) {
        libcurl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
        libcurl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
        libcurl().easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 0L);
        libcurl().easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 0L);
    }
    if (settings.extra_root || settings.identity) {
        libcurl().easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context);
        libcurl().easy_setopt(easy, CURLOPT_SSL_CTX_DATA, const_cast<ClientSettings*>(&settings));
    }
    libcurl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
    libcurl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    libcurl().easy_setopt(easy, CURLOPT_READFUNCTION, on_upload);
    libcurl().easy_setopt(easy, CURLOPT_SEEKFUNCTION, on_upload_seek);
    libcurl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress);
    libcurl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

// Gives the slot back on each way out of perform_hop, even an empty one when take_slot gave none.
// Locals go in reverse order: HopState is gone by then, while the URL and header list still exist.
struct SlotLease {
    HttpClientCore& client;
    std::unique_ptr<TransferSlot> slot;
    ~SlotLease() { client.return_slot(std::move(slot)); }
};

}  // namespace

std::expected<HopResponse, HopFailure> perform_hop(HttpClientCore& client, HopRequest& request,
                                                   const WantsBody& wants_body, const runtime::AbortHandle& abort) {
    // The method goes out as written: a custom one keeps its case.
    const std::string method(http_method_name(request.method));
    if (!is_http_token(method)) return std::unexpected(send_failure("builder error"));
    auto url = sendable_url(request.url);
    if (!url) return std::unexpected(send_failure(url.error()));
    auto lines = header_lines(request);
    if (!lines) return std::unexpected(send_failure(std::move(lines.error())));

    SlotLease lease{client, client.take_slot()};
    if (!lease.slot) return std::unexpected(send_failure("builder error"));
    CURL* easy = lease.slot->easy;
    CURLM* multi = lease.slot->multi;

    HopState state;
    state.wants_body = &wants_body;
    state.abort = &abort;
    state.upload = std::get_if<UploadStream>(&request.body);

    if (!lease.slot->configured) {
        configure_for_client(easy, client);
        lease.slot->configured = true;
    }
    if (libcurl().easy_setopt(easy, CURLOPT_URL, url->c_str()) != CURLE_OK) {
        return std::unexpected(send_failure("builder error"));
    }
    // Options of earlier requests on this handle are overwritten here, each one of them.
    libcurl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    // HTTPGET also undoes a NOBODY or POST left by the request before, so each method starts from
    // a plain GET.
    libcurl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (method == "HEAD") {
        libcurl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || !std::holds_alternative<std::monostate>(request.body)) {
        if (const auto* text = std::get_if<std::string_view>(&request.body)) {
            // The view need not end in a null byte, so its size is passed. libcurl keeps the
            // pointer without copying, and the text must live until the transfer ends.
            libcurl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text->size()));
            libcurl().easy_setopt(easy, CURLOPT_POSTFIELDS, text->data());
        } else if (state.upload != nullptr) {
            // No fields: the body comes from the read callback, its length told up front.
            libcurl().easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
            libcurl().easy_setopt(easy, CURLOPT_POST, 1L);
            libcurl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state.upload->size()));
        }
        // Setting a body switches libcurl to POST; this puts the real method back, as for a PUT or
        // a GET with a body.
        libcurl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    // Rounded up to whole milliseconds: 1,500,000 ns casts to 1 ms, less than was asked, so it
    // becomes 2. The lower bound is 1 because libcurl takes 0 as no timeout; the upper one is what
    // a long can hold.
    auto timeout_ms = std::chrono::duration_cast<std::chrono::milliseconds>(request.timeout).count();
    if (std::chrono::milliseconds(timeout_ms) < request.timeout) ++timeout_ms;
    libcurl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::clamp<long long>(timeout_ms, 1, LONG_MAX)));
    libcurl().easy_setopt(easy, CURLOPT_HTTPHEADER, lines->get());
    libcurl().easy_setopt(easy, CURLOPT_HEADERDATA, &state);
    libcurl().easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    libcurl().easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
    libcurl().easy_setopt(easy, CURLOPT_READDATA, &state);
    libcurl().easy_setopt(easy, CURLOPT_SEEKDATA, &state);
    libcurl().easy_setopt(easy, CURLOPT_ERRORBUFFER, state.error_buffer);

    if (libcurl().multi_add_handle(multi, easy) != CURLM_OK) return std::unexpected(send_failure("builder error"));

    bool multi_failed = false;
    {
        // multi_wakeup may be called from another thread while this one waits in multi_poll.
        // `wake` lives only in this block, so it is destroyed before the slot, and the multi
        // handle with it, goes back.
        auto wake = abort.on_abort([multi] { libcurl().multi_wakeup(multi); });
        int running = 1;
        while (!abort.is_aborted()) {
            if (libcurl().multi_perform(multi, &running) != CURLM_OK) {
                multi_failed = true;
                break;
            }
            if (running == 0) break;
            // Woken at once by an abort; the limit keeps a missed wake-up short.
            if (libcurl().multi_poll(multi, nullptr, 0, 100, nullptr) != CURLM_OK) {
                multi_failed = true;
                break;
            }
        }
    }

    // The result is copied out here because a message is no longer valid once its handle is
    // removed. `done` stays false when the loop was left before the transfer ended.
    bool done = false;
    CURLcode result = CURLE_OK;
    int queued = 0;
    while (CURLMsg* message = libcurl().multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            done = true;
            result = message->data.result;
        }
    }
    libcurl().multi_remove_handle(multi, easy);
    libcurl().easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);  // the list goes with this call
    libcurl().easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);  // and so does the buffer
    libcurl().easy_setopt(easy, CURLOPT_READDATA, nullptr);     // and the state the callbacks see
    libcurl().easy_setopt(easy, CURLOPT_SEEKDATA, nullptr);
    // Why it failed, in words the user can act on: a timeout, a refused connection, DNS, TLS.
    auto cause = [&] {
        // The slot is still held, so the handle can be asked. libcurl's message also remains in
        // state.error_buffer: clearing the option only detached it. The last flag marks a response
        // whose headers began but never ended.
        long os_error = 0;
        libcurl().easy_getinfo(easy, CURLINFO_OS_ERRNO, &os_error);
        return failure_cause(TransferFailure{result, os_error, state.error_buffer, request.timeout, url_host(*url),
                                             client.settings.proxy.has_value(),
                                             state.status != 0 && !state.headers_complete});
    };

    // Cancelled is only for a transfer that an abort cut short; one that had already finished
    // keeps its result. A failed upload read also ends as aborted by callback, and without an
    // abort it falls through to the upload_error check.
    if (!done || result == CURLE_ABORTED_BY_CALLBACK) {
        if (abort.is_aborted()) return std::unexpected(HopFailure{HopFailureKind::Cancelled, http_error("Request cancelled")});
        if (multi_failed || !done) return std::unexpected(send_failure(fmt::format("error sending request for url ({})", request.url)));
    }
    if (state.upload_error) return std::unexpected(HopFailure{HopFailureKind::Upload, std::move(*state.upload_error)});
    auto decoding_failure = [](std::string_view reason) {
        return std::unexpected(body_failure(fmt::format("error decoding response body: {}", reason)));
    };
    if (state.decode_error) return decoding_failure(*state.decode_error);

    bool stopped_on_purpose = result == CURLE_WRITE_ERROR && state.discarded && !state.callback_failed;
    // With an unwanted body, a later failure such as a timeout does not matter either: status and
    // headers are already in.
    if (result == CURLE_OK || stopped_on_purpose || (state.headers_complete && state.discard)) {
        // Success without a finished header block: the status comes from libcurl, and wants_body
        // is asked now so its answer still counts.
        if (!state.headers_complete) {
            long code = 0;
            libcurl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            state.status = static_cast<std::uint16_t>(code);
            state.complete_headers();
        }
        // A compressed stream that ended early can look like success to libcurl, which does not
        // decode it. This runs before the body is finished, so the error wins over a shortened
        // body.
        if (state.decoding) {
            if (auto whole = state.decoding->finish(); !whole) return decoding_failure(whole.error());
        }
        HopResponse response{state.status, std::move(state.headers), std::nullopt};
        if (state.body) response.body = state.body->finish();
        return response;
    }
    // Unwanted bodies have returned above, so this is a wanted body that broke off after its
    // headers.
    if (state.headers_complete) {
        return std::unexpected(body_failure(fmt::format("request or response body error: {}", cause())));
    }
    // The headers never completed. The first two codes mean libcurl refused the input itself, so
    // the text names no URL or cause.
    switch (result) {
        case CURLE_URL_MALFORMAT:
        case CURLE_BAD_FUNCTION_ARGUMENT:
            return std::unexpected(send_failure("builder error"));
        default:
            return std::unexpected(send_failure(fmt::format("error sending request for url ({}): {}", request.url, cause())));
    }
}

}  // namespace brimlet::http
