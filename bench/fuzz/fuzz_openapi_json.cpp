// The OpenAPI import of a JSON text: reading, references, examples and the generated collection.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "openapi/collection_generator.hpp"
#include "openapi/parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto spec = brimlet::openapi::consume_openapi_text(std::string(text))) brimlet::openapi::generate_openapi_collection(*spec);
    return 0;
}
