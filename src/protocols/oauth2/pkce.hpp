#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace brimlet {

// A PKCE code verifier (128 characters of 0-9, a-z, A-Z) and its S256 challenge (43 base64url characters).
struct PkcePair {
    std::string verifier;
    std::string challenge;
    bool operator==(const PkcePair&) const = default;
};

// 32-bit draws from a cryptographically secure source; a source that cannot give one says so as an error.
using RandomDraw = std::function<Result<std::uint32_t>()>;
RandomDraw secure_random_draw();

// The S256 challenge of a verifier: base64url without padding of its SHA-256 digest.
std::string pkce_challenge(std::string_view verifier);

// Both fail with the draw's error when the source fails.
Result<PkcePair> generate_pkce_pair(const RandomDraw& draw = secure_random_draw());

// 32 lowercase hexadecimal digits.
Result<std::string> generate_oauth2_state(const RandomDraw& draw = secure_random_draw());

}  // namespace brimlet
