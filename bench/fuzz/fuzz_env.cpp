// The .env reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/env_file.hpp"

// Pointer and length are passed together, so zero bytes and empty input arrive whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    brimlet::parse_env_text(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
