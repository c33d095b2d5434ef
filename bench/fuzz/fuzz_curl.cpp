// The reader of pasted curl command lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/curl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    brimlet::parse_curl_command(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
