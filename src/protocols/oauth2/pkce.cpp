#include "protocols/oauth2/pkce.hpp"

#include <array>
#include <cstring>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include "util/base64.hpp"

namespace brimlet {

RandomDraw secure_random_draw() {
    return []() -> Result<std::uint32_t> {
        std::array<unsigned char, 4> bytes{};
        // OpenSSL's generator is seeded from the operating system and reseeds itself per thread.
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            return fail(oauth2_error("The secure random source failed"));
        }
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    };
}

std::string pkce_challenge(std::string_view verifier) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    return base64url_encode_unpadded(
        std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

Result<PkcePair> generate_pkce_pair(const RandomDraw& draw) {
    static constexpr std::string_view alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string verifier;
    verifier.reserve(128);
    while (verifier.size() < 128) {
        Result<std::uint32_t> drawn = draw();
        if (!drawn) return fail(std::move(drawn.error()));
        std::uint64_t product = static_cast<std::uint64_t>(*drawn) * alphabet.size();
        // Draws whose low half lands in the last four values would favour the first characters.
        if (static_cast<std::uint32_t>(product) > 0xFFFFFFFFu - 4) continue;
        verifier += alphabet[product >> 32];
    }
    std::string challenge = pkce_challenge(verifier);
    return PkcePair{std::move(verifier), std::move(challenge)};
}

Result<std::string> generate_oauth2_state(const RandomDraw& draw) {
    static constexpr std::string_view digits = "0123456789abcdef";
    std::array<char, 32> state{};
    for (std::size_t drawn_digits = 0; drawn_digits < state.size();) {
        Result<std::uint32_t> drawn = draw();
        if (!drawn) return fail(std::move(drawn.error()));
        const std::uint32_t x = *drawn;
        if (x & (1u << 27)) continue;
        state[drawn_digits++] = digits[x >> 28];
    }
    // Made in place: the compiler's bounds check misreads a short string moved into the result.
    return Result<std::string>(std::in_place, state.data(), state.size());
}

}  // namespace brimlet
