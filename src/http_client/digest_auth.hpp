#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/http_method.hpp"

namespace brimlet::http {

using DigestChallenge = std::map<std::string, std::string>;

// True for a WWW-Authenticate value that the engine answers: readable text of at least 7 bytes that
// begins with "Digest " exactly.
bool is_digest_challenge(std::string_view www_authenticate);

// The parameters after "Digest ": split at every comma, trimmed, the value unquoted at both ends; a piece
// without "=" is skipped and a later name replaces an earlier one.
DigestChallenge parse_digest_challenge(std::string_view www_authenticate);

// The request-target of a URL: its path, then "?" and the query when there is one.
std::string digest_uri(std::string_view url);

// The Authorization value answering the challenge (MD5, qop auth, nc 00000001), or nothing when the
// challenge lacks realm or nonce. `now` gives the cnonce.
std::optional<std::string> digest_authorization(std::string_view user, std::string_view pass,
                                                const HttpMethod& method, std::string_view url,
                                                const DigestChallenge& challenge,
                                                std::chrono::system_clock::time_point now);

// Lower-case hexadecimal MD5 of the bytes.
std::string md5_hex(std::string_view bytes);

}  // namespace brimlet::http
