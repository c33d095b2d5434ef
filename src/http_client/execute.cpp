/*
 * Runs one request to its final response on the calling thread, in two nested loops: run_attempts
 * repeats whole attempts, and Call::attempt walks the redirect hops inside one. Each hop gets its
 * URL, headers and body built anew, goes through perform_hop, and leads to a Digest resend, a
 * further hop or the finished response. An AttemptFailure brings another try until the retries are
 * spent, while cancellation ends the call at once. The client, request and abort handle are held
 * by reference throughout, so they must outlive the call.
 */
#include "http_client/execute.hpp"

#include <chrono>
#include <limits>

#include <fmt/format.h>

#include "data/header_lookup.hpp"
#include "http_client/client_core.hpp"
#include "http_client/digest_auth.hpp"
#include "http_client/duration_text.hpp"
#include "http_client/header_checks.hpp"
#include "http_client/multipart_body.hpp"
#include "http_client/transfer.hpp"
#include "http_client/url_tools.hpp"
#include "util/ascii.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

using Clock = std::chrono::steady_clock;

const char* const kExecuteLogTarget = "brimlet_client::http_client::client";

// Looked up once: the logger of a target lives for the whole process.
std::shared_ptr<spdlog::logger> engine_logger() {
    static const std::shared_ptr<spdlog::logger> log = logger(kExecuteLogTarget);
    return log;
}

// How an attempt ended when it did not succeed.
struct AttemptFailure {
    // When set, run_attempts returns its own cancellation error and reads neither of the other
    // fields.
    bool cancelled = false;
    std::string text;  // becomes the last error
    std::optional<std::string> unread_body;  // the client's text when the final body could not be read
};

AttemptFailure failed_attempt(std::string text) { return AttemptFailure{false, std::move(text), std::nullopt}; }
AttemptFailure cancelled_attempt() { return AttemptFailure{true, {}, std::nullopt}; }

// Keeps two texts of one failure: the display text for the error, and the client's bare message
// for unread_body. An error of another kind than HttpTransportError leaves unread_body empty.
AttemptFailure body_read_failure(const AppError& error) {
    const auto* transport = std::get_if<app_error::HttpTransportError>(&error.kind);
    return AttemptFailure{false, app_error_display(error),
                          transport ? std::optional(transport->error->message) : std::nullopt};
}

// NoFollow becomes a limit of 0, which followable_location already reaches on the first hop, so
// the redirect answer itself is returned as the response.
std::uint32_t redirect_limit(const RequestConfig& config) {
    return std::visit(overloaded{
                          [&](const redirect_policy::Follow&) { return config.max_redirects; },
                          [](const redirect_policy::NoFollow&) { return std::uint32_t{0}; },
                          [](const redirect_policy::Limited& limited) { return limited.count; },
                      },
                      config.redirect_policy);
}

// Other 3xx statuses, such as 304, are not followed and end the attempt as ordinary responses.
bool is_redirect_status(std::uint16_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The pointer refers into the request and is null when it has no authentication or another kind.
const auth::Digest* digest_auth(const HttpRequest& request) {
    if (!request.auth) return nullptr;
    return std::get_if<auth::Digest>(&*request.auth);
}

// The API key the request's authentication sends, when it sends one.
const auth::ApiKey* api_key_auth(const HttpRequest& request) {
    if (!request.auth) return nullptr;
    const auto* key = std::get_if<auth::ApiKey>(&*request.auth);
    // A key with an empty name counts as absent, so the callers have no header or query parameter
    // to look for.
    return key != nullptr && !key->key.empty() ? key : nullptr;
}

// The wait grows linearly with the attempt number: with a back-off of 500 ms, attempt 1 waits 500
// ms and attempt 3 waits 1500 ms.
std::chrono::milliseconds backoff_wait(std::uint32_t attempt, std::uint64_t backoff_ms) {
    using Rep = std::chrono::milliseconds::rep;
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<Rep>::max());
    // Dividing first tests for overflow without causing it; a product beyond the range becomes the
    // longest wait the type can hold.
    if (backoff_ms != 0 && attempt > max / backoff_ms) return std::chrono::milliseconds(std::numeric_limits<Rep>::max());
    return std::chrono::milliseconds(static_cast<Rep>(attempt * backoff_ms));
}

// The per-hop limit as a clock duration; absurdly long limits are held to a century instead of overflowing.
std::chrono::nanoseconds hop_time_limit(const Duration& timeout) {
    constexpr std::uint64_t century_secs = 100ULL * 365 * 24 * 3600;
    // A signed 64-bit nanosecond count holds about 292 years, so a century still converts without
    // overflow.
    if (timeout.secs >= century_secs) return std::chrono::seconds(century_secs);
    return timeout.to_chrono();
}

// What stays the same over all attempts of one request. The methods are const and keep nothing
// between attempts, so each attempt begins from the same values.
struct Call {
    HttpClientCore& client;
    const HttpRequest& request;
    const runtime::AbortHandle& abort;
    std::shared_ptr<spdlog::logger> log;
    std::string start_url;
    std::string_view method_name;  // of `request`
    std::uint32_t max_retries;
    std::uint32_t limit;

    bool leaves_origin(const std::string& current) const {
        // The text comparison comes first, so a hop to the starting URL itself stays on its origin
        // whatever same_origin makes of that text.
        return current != start_url && !http::same_origin(start_url, current);
    }

    // The request's headers for a hop to `current`: on another origin than the starting URL, Cookie,
    // Authorization, Proxy-Authorization and the API key's header are left out.
    HeaderList headers_for(const std::string& current) const {
        // The headers are taken from the request on every hop and not from the hop before, so a
        // chain that returns to the starting origin sends the credentials again.
        if (!leaves_origin(current)) return request.headers;
        const auth::ApiKey* key = api_key_auth(request);
        const bool key_in_header = key != nullptr && key->location == ApiKeyLocation::Header;
        HeaderList kept;
        for (const auto& header : request.headers) {
            // The API key's header can have any name, so it is compared separately from the known
            // credential headers, and without regard to case because header names have none.
            if (is_credential_header(header.first) || (key_in_header && ascii_iequals(header.first, key->key))) {
                log->warn("Stripping '{}' header on cross-origin redirect ({} -> {})", header.first, shown(start_url),
                          shown(current));
                continue;
            }
            kept.push_back(header);
        }
        return kept;
    }

    // A URL as the log shows it: the API key that the authentication put into the query is hidden.
    std::string shown(std::string_view url) const {
        const auth::ApiKey* key = api_key_auth(request);
        if (key == nullptr || key->location != ApiKeyLocation::Query) return std::string(url);
        return http::with_query_value_hidden(url, key->key, key->value);
    }

    // A client's error text as the log shows it: it names the hop's URL, which may carry the API key.
    std::string shown_error(std::string text, const std::string& current) const {
        const std::string shown_url = shown(current);
        // The test for an empty URL matters: an empty search text matches at every position, and
        // the loop below would insert text without end.
        if (shown_url == current || current.empty()) return text;
        // The search resumes behind the inserted text, so a replacement that contains the URL
        // again is not replaced a second time.
        for (std::size_t at = text.find(current); at != std::string::npos; at = text.find(current, at + shown_url.size())) {
            text.replace(at, current.size(), shown_url);
        }
        return text;
    }

    // The URL of a hop to `current`: on another origin than the starting URL, without the API key that the
    // authentication put into the query (a redirect may carry the query along).
    std::string url_for(const std::string& current) const {
        const auth::ApiKey* key = api_key_auth(request);
        if (key == nullptr || key->location != ApiKeyLocation::Query || !leaves_origin(current)) return current;
        std::string stripped = http::without_query_pair(current, key->key, key->value);
        // The warning is written only when the pair was really in this URL; many redirects do not
        // carry the query along.
        if (stripped != current) {
            log->warn("Stripping '{}' query parameter on cross-origin redirect ({} -> {})", key->key, shown(start_url),
                      shown(stripped));
        }
        return stripped;
    }

    // The body of a hop. Files are opened again for every hop and read from their start while it is sent.
    Result<http::HopRequest> hop_request(const std::string& current, HeaderList headers) const {
        http::HopRequest hop{request.method, current, std::move(headers), {}, hop_time_limit(request.config.timeout)};
        // A file takes precedence over multipart fields, and those over a plain body; only the
        // first kind present is sent. A file that cannot be added fails the hop before anything
        // goes out.
        if (request.body_file) {
            http::UploadStream file;
            if (auto opened = file.add_file(*request.body_file); !opened) return fail(opened.error());
            hop.body = std::move(file);
        } else if (!request.multipart_fields.empty()) {
            auto form = http::build_multipart_body(request.multipart_fields);
            if (!form) return fail(form.error());
            // The content type names the boundary of this very body, so both must come from the
            // same build.
            hop.headers.emplace_back("content-type", form->content_type);
            hop.body = std::move(form->body);
        } else if (request.body) {
            // The hop only borrows these bytes, so the request must stay alive and unchanged until
            // the transfer ends.
            hop.body = std::string_view(*request.body);
        }
        return hop;
    }

    // A 401 that the engine answers: Digest auth, a Digest challenge with realm and nonce, and a hop on
    // the starting URL's origin (a password hash is never sent to a host the user did not address).
    std::optional<std::string> digest_answer(const std::string& current, std::uint16_t status,
                                             const ResponseHeaderMap& headers) const {
        const auth::Digest* digest = digest_auth(request);
        if (status != 401 || digest == nullptr) return std::nullopt;
        // Only the first WWW-Authenticate header is considered; when it is not a Digest challenge,
        // the 401 becomes the response.
        const std::string* challenge = headers.first("www-authenticate");
        if (challenge == nullptr || !http::is_digest_challenge(*challenge)) return std::nullopt;
        if (leaves_origin(current)) return std::nullopt;
        return http::digest_authorization(digest->user, digest->pass, request.method, current,
                                          http::parse_digest_challenge(*challenge), std::chrono::system_clock::now());
    }

    std::optional<std::string> followable_location(std::size_t chain_length, std::uint16_t status,
                                                   const ResponseHeaderMap& headers) const {
        // The chain holds the hops already left. With a limit of 2, chain lengths 0 and 1 are
        // followed, and a third redirect is returned as the response instead of an error.
        if (!is_redirect_status(status) || chain_length >= limit) return std::nullopt;
        const std::string* location = headers.first("location");
        if (location == nullptr || location->empty() || !http::is_visible_ascii(*location)) return std::nullopt;
        return *location;
    }

    // One try from the request's own URL with an empty chain, so a retry repeats the redirects and
    // its duration leaves out earlier attempts and waits. The number counts from 0 and is logged
    // from 1.
    std::expected<HttpResponse, AttemptFailure> attempt(std::uint32_t number) const {
        const auto started = Clock::now();
        std::vector<std::string> chain;
        std::string current = request.url;

        for (;;) {
            if (!http::is_http_token(method_name)) {
                return std::unexpected(failed_attempt(app_error_display(http_error("invalid HTTP method"))));
            }
            // Stripping comes before the headers, body and log text are made, so all of them, the
            // redirect chain included, work with the URL that is really sent.
            current = url_for(current);
            HeaderList headers = headers_for(current);
            // The headers are passed as a copy. A multipart body adds its content-type to the
            // hop's list only, and the Digest resend, which builds its body again, would otherwise
            // send that header twice.
            auto hop = hop_request(current, headers);
            if (!hop) return std::unexpected(failed_attempt(app_error_display(hop.error())));

            log->info("Sending {} request to: {} (attempt {}/{})", method_name, shown(current), number + 1,
                      std::uint64_t{max_retries} + 1);
            const std::size_t chain_length = chain.size();
            // Asks for the body only when the answer will be final. These are the same tests, with
            // the same chain length, as those after the transfer; if they differed, a response
            // could be returned without its body.
            http::WantsBody wants_body = [&](std::uint16_t status, const ResponseHeaderMap& response_headers) {
                return !digest_answer(current, status, response_headers) &&
                       !followable_location(chain_length, status, response_headers);
            };
            auto sent = http::perform_hop(client, *hop, wants_body, abort);
            if (!sent) {
                if (sent.error().kind == http::HopFailureKind::Cancelled) return std::unexpected(cancelled_attempt());
                if (sent.error().kind == http::HopFailureKind::Body) {
                    return std::unexpected(body_read_failure(sent.error().error));
                }
                if (sent.error().kind == http::HopFailureKind::Upload) {
                    return std::unexpected(failed_attempt(app_error_display(sent.error().error)));
                }
                // The failure kinds left here must carry an HttpTransportError, because std::get
                // throws on any other alternative.
                const auto& transport = std::get<app_error::HttpTransportError>(sent.error().error.kind);
                log->warn("Request failed (attempt {}/{}): {}", number + 1, std::uint64_t{max_retries} + 1,
                          shown_error(transport.error->message, current));
                return std::unexpected(failed_attempt(transport.error->message));
            }
            http::HopResponse& response = *sent;

            // This second call makes the value that is sent. The one in wants_body only served to
            // see whether there would be an answer, so their differing cnonce does no harm.
            if (auto authorization = digest_answer(current, response.status, response.headers)) {
                return answer_digest(started, std::move(chain), current, std::move(headers), *authorization);
            }
            if (auto location = followable_location(chain_length, response.status, response.headers)) {
                // The chain records the URL being left, not the target: going from A to B to C
                // gives A and B.
                chain.push_back(current);
                log->debug("Redirect {} -> {}", response.status, shown(*location));
                // A relative location is resolved against the hop that sent it, so the current URL
                // must not be replaced before this.
                auto target = http::redirect_target(current, *location);
                if (!target) return std::unexpected(failed_attempt(app_error_text(target.error())));
                // A location taken as written may be no URL at all; the next hop would only say "builder error".
                if (!http::parses_as_url(*target)) {
                    return std::unexpected(failed_attempt(
                        fmt::format("the redirect location is not a valid URL: {}", *location)));
                }
                current = std::move(*target);
                continue;
            }
            return finish(started, std::move(chain), std::move(response));
        }
    }

    // The Digest resend: final whatever its status; failures carry the transport error's display text.
    std::expected<HttpResponse, AttemptFailure> answer_digest(Clock::time_point started, std::vector<std::string> chain,
                                                              const std::string& current, HeaderList headers,
                                                              const std::string& authorization) const {
        headers.emplace_back("authorization", authorization);
        auto hop = hop_request(current, std::move(headers));
        if (!hop) return std::unexpected(failed_attempt(app_error_display(hop.error())));
        // The body is wanted for every status, because nothing after this looks at the answer
        // again: a second 401 is returned, which keeps rejected credentials from causing an
        // endless exchange.
        auto sent = http::perform_hop(client, *hop, [](std::uint16_t, const ResponseHeaderMap&) { return true; }, abort);
        if (!sent) {
            if (sent.error().kind == http::HopFailureKind::Cancelled) return std::unexpected(cancelled_attempt());
            if (sent.error().kind == http::HopFailureKind::Body) return std::unexpected(body_read_failure(sent.error().error));
            return std::unexpected(failed_attempt(app_error_display(sent.error().error)));
        }
        // The start time is that of the attempt, so the duration includes the exchange that
        // brought the challenge.
        return finish(started, std::move(chain), std::move(*sent));
    }

    HttpResponse finish(Clock::time_point started, std::vector<std::string> chain, http::HopResponse response) const {
        BodyContent body = response.body ? std::move(*response.body) : BodyContent{};
        auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started);
        HttpResponse result;
        // The response names the starting URL even after redirects; the hops in between are found
        // in the chain.
        result.url = start_url;
        result.method = request.method;
        result.status = response.status;
        result.headers = take_response_header_pairs(std::move(response.headers));
        result.body = std::move(body.body);
        result.body_encoding = body.body_encoding;
        result.size = body.size;
        // Splits the count into whole seconds and the rest: 1'500'000'000 ns becomes 1 and
        // 500'000'000.
        result.duration = Duration{static_cast<std::uint64_t>(elapsed.count() / 1'000'000'000),
                                   static_cast<std::uint32_t>(elapsed.count() % 1'000'000'000)};
        result.redirect_chain = std::move(chain);
        return result;
    }
};

}  // namespace

namespace {

std::expected<HttpResponse, RequestFailure> failed(AppError error, std::optional<std::string> unread_body = {}) {
    return std::unexpected(RequestFailure{std::move(error), std::move(unread_body)});
}

// Makes at least one attempt and at most max_retries + 1, so 2 retries allow three. Any response
// ends the loop, whatever its status: a 500 is not retried, only an attempt that failed to produce
// a response is.
std::expected<HttpResponse, RequestFailure> run_attempts(const HttpClient& client, const HttpRequest& request,
                                                         const runtime::AbortHandle& abort) {
    Call call{*client.core,
              request,
              abort,
              engine_logger(),
              request.url,
              http_method_name(request.method),
              request.config.retry.max_retries,
              redirect_limit(request.config)};
    const std::uint64_t backoff_ms = request.config.retry.backoff_ms;
    const AppError cancelled = cancelled_error("Request cancelled");

    AttemptFailure last;
    for (std::uint32_t attempt = 0;; ++attempt) {
        if (attempt > 0) {
            call.log->info("Retry attempt {}/{} after {}ms backoff", attempt, call.max_retries, backoff_ms);
            // A false result means the wait was cut short by the abort, so no further attempt is
            // begun.
            if (!abort.sleep_for(backoff_wait(attempt, backoff_ms))) return failed(cancelled);
        }
        // Also catches a handle that was aborted before the first attempt, so nothing is sent for
        // it.
        if (abort.is_aborted()) return failed(cancelled);
        auto outcome = call.attempt(attempt);
        if (outcome) {
            if (call.log->should_log(spdlog::level::debug)) {
                call.log->debug("Total request completed in: {}", http::duration_text(outcome->duration.to_chrono()));
            }
            return std::move(*outcome);
        }
        if (outcome.error().cancelled) return failed(cancelled);
        last = std::move(outcome.error());
        // Testing for equality after the attempt, and not in the loop head, stops the counter
        // before it can wrap even when max_retries is the largest value of its type.
        if (attempt == call.max_retries) break;
    }
    // Only the last attempt's failure is reported; the earlier ones were overwritten.
    return failed(http_error(std::move(last.text)), std::move(last.unread_body));
}

}  // namespace

std::expected<HttpResponse, RequestFailure> run_request(const HttpClient& client, const HttpRequest& request,
                                                        const runtime::AbortHandle& abort) {
    // A client without a core cannot send at all, so this fails at once instead of using up the
    // retries.
    if (!client.core) return failed(http_error("builder error"));
    try {
        return run_attempts(client, request, abort);
    } catch (const std::exception& error) {
        // Only allocation failures get here; they end the call like any other failure.
        return failed(http_error(error.what()));
    }
}

// Gives the same outcome as run_request but drops the separate text about an unreadable body.
Result<HttpResponse> execute_request(const HttpClient& client, const HttpRequest& request,
                                     const runtime::AbortHandle& abort) {
    auto response = run_request(client, request, abort);
    if (!response) return fail(std::move(response.error().error));
    return std::move(*response);
}

}  // namespace brimlet
