#pragma once

#include <string>
#include <string_view>

namespace brimlet::test {

// Whole streams of each Content-Encoding, made by the compression libraries themselves.
std::string gzip_stream(std::string_view data);
std::string zlib_stream(std::string_view data);      // deflate as the standard has it: zlib-wrapped
std::string raw_deflate_stream(std::string_view data);  // deflate as some servers send it: no wrapping
std::string brotli_stream(std::string_view data);
std::string zstd_stream(std::string_view data);

// The stream of a Content-Encoding name (gzip, deflate, br or zstd).
std::string compressed_as(std::string_view encoding, std::string_view data);

}  // namespace brimlet::test
