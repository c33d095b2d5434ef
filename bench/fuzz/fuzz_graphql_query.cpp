// The GraphQL tab's own readings of a query text: the quick check and the prettifier.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/views/graphql_view/query_editing.hpp"
#include "ui/views/graphql_view/query_validation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    (void)brimlet::validate_graphql_query(query);
    brimlet::prettify_query(query);
    return 0;
}
