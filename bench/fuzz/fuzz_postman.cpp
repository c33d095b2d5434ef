// The Postman import: reading the document and walking it into a collection.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/views/postman_collection.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    brimlet::import_postman_collection(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
