#pragma once

#include <expected>
#include <string>

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

namespace brimlet::http {

// The decompressors of response bodies, loaded with the first compressed body rather than with the program.
// libcurl, itself loaded on the first transfer, links the same three libraries, so by then this is only the
// look-up of a few functions.
struct ZlibLibrary {
    decltype(&inflateInit2_) init;
    decltype(&inflate) run;
    decltype(&inflateReset) reset;
    decltype(&inflateEnd) end;
};

struct BrotliLibrary {
    decltype(&BrotliDecoderCreateInstance) create;
    decltype(&BrotliDecoderDecompressStream) run;
    decltype(&BrotliDecoderDestroyInstance) destroy;
};

struct ZstdLibrary {
    decltype(&ZSTD_createDStream) create;
    decltype(&ZSTD_decompressStream) run;
    decltype(&ZSTD_freeDStream) destroy;
    decltype(&ZSTD_isError) is_error;
};

// Each is loaded once for the process (thread-safe); why it could not be otherwise.
const std::expected<ZlibLibrary, std::string>& load_zlib();
const std::expected<BrotliLibrary, std::string>& load_brotli();
const std::expected<ZstdLibrary, std::string>& load_zstd();

}  // namespace brimlet::http
