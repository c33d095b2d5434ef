// The compiled part of Beast, built here once (BOOST_BEAST_SEPARATE_COMPILATION; everywhere else Beast's headers
// only declare it), with one piece of our own: the source of the frames' masking keys. Beast's own generator
// draws a ChaCha block only every 16th key and hands out the same 16 keys for 256 frames, across connections;
// RFC 6455 (section 5.3) asks for a fresh, unpredictable key per frame, so every key comes from OpenSSL's
// generator, as the handshake's key does.
#define BOOST_BEAST_SOURCE

#include <boost/beast/core/detail/config.hpp>

#if defined(BOOST_BEAST_HEADER_ONLY)
#error Beast must be compiled separately here: BOOST_BEAST_SEPARATE_COMPILATION is missing
#endif

#include <cstdint>
#include <random>

#include <openssl/rand.h>

#include <boost/beast/core/detail/base64.ipp>
#include <boost/beast/core/detail/impl/temporary_buffer.ipp>
#include <boost/beast/core/detail/sha1.ipp>
#include <boost/beast/core/impl/error.ipp>
#include <boost/beast/core/impl/file_posix.ipp>
#include <boost/beast/core/impl/file_stdio.ipp>
#include <boost/beast/core/impl/flat_static_buffer.ipp>
#include <boost/beast/core/impl/saved_handler.ipp>
#include <boost/beast/core/impl/static_buffer.ipp>
#include <boost/beast/core/impl/string.ipp>
#include <boost/beast/http/detail/basic_parser.ipp>
#include <boost/beast/http/detail/rfc7230.ipp>
#include <boost/beast/http/impl/basic_parser.ipp>
#include <boost/beast/http/impl/error.ipp>
#include <boost/beast/http/impl/field.ipp>
#include <boost/beast/http/impl/fields.ipp>
#include <boost/beast/http/impl/rfc7230.ipp>
#include <boost/beast/http/impl/status.ipp>
#include <boost/beast/http/impl/verb.ipp>
#include <boost/beast/websocket/detail/hybi13.ipp>
#include <boost/beast/websocket/detail/mask.ipp>
#include <boost/beast/websocket/detail/pmd_extension.ipp>
#include <boost/beast/websocket/detail/service.ipp>
#include <boost/beast/websocket/detail/utf8_checker.ipp>
#include <boost/beast/websocket/impl/error.ipp>
#include <boost/beast/zlib/detail/deflate_stream.ipp>
#include <boost/beast/zlib/detail/inflate_stream.ipp>
#include <boost/beast/zlib/impl/error.ipp>
// Not websocket/detail/prng.ipp: its generator is replaced below.

namespace {

// Four fresh bytes, never all zero (Beast draws again on zero, as a zero key masks nothing).
std::uint32_t fresh_masking_key() {
    for (;;) {
        std::uint32_t key = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&key), sizeof key) != 1) {
            // OpenSSL's generator failed: the operating system's is as strong.
            std::random_device device;
            key = device();
        }
        if (key != 0) return key;
    }
}

}  // namespace

namespace boost::beast::websocket::detail {

// Every stream, whatever its secure_prng setting, masks with keys from the secure source.
generator make_prng(bool) { return &fresh_masking_key; }

}  // namespace boost::beast::websocket::detail
