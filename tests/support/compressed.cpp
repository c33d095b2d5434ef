/*
 * Compresses a whole string in one call and returns the finished stream. Each encoder sizes its
 * output from the library's own worst-case bound, compresses once and cuts the string down to the
 * bytes written. The gzip, zlib and raw deflate forms share one helper and differ only in the
 * window argument, while compressed_as chooses an encoder by name. Library failures are thrown, so
 * a returned string is a complete stream.
 */
#include "support/compressed.hpp"

#include <stdexcept>

#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

namespace brimlet::test {

namespace {

// The sign and size of window_bits choose the wrapping: 15 gives a zlib header and trailer, 15 +
// 16 = 31 gives gzip, and -15 gives bare deflate data. All three use a 32 KiB window.
std::string zlib_with_window(std::string_view data, int window_bits) {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // The bound depends on the wrapping and settings, so it is asked for after deflateInit2. The
    // single deflate call below must fit everything.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Freed before the result is checked, so the throw leaks nothing.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

}  // namespace

std::string gzip_stream(std::string_view data) { return zlib_with_window(data, 15 + 16); }
std::string zlib_stream(std::string_view data) { return zlib_with_window(data, 15); }
std::string raw_deflate_stream(std::string_view data) { return zlib_with_window(data, -15); }

std::string brotli_stream(std::string_view data) {
    // Passed in as the room available and overwritten with the length written.
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 64;
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        throw std::runtime_error("BrotliEncoderCompress failed");
    }
    out.resize(size);
    return out;
}

std::string zstd_stream(std::string_view data) {
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const std::size_t size = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
    if (ZSTD_isError(size) != 0) throw std::runtime_error(ZSTD_getErrorName(size));
    out.resize(size);
    return out;
}

std::string compressed_as(std::string_view encoding, std::string_view data) {
    if (encoding == "gzip") return gzip_stream(data);
    if (encoding == "deflate") return zlib_stream(data);
    if (encoding == "br") return brotli_stream(data);
    if (encoding == "zstd") return zstd_stream(data);
    throw std::invalid_argument("no such encoding");
}

}  // namespace brimlet::test
