#include "data/http_request.hpp"

#include "util/ascii.hpp"

namespace brimlet {

HeaderList content_type_headers(const HeaderList& headers) {
    HeaderList out;
    for (const auto& pair : headers) {
        if (ascii_iequals(pair.first, "content-type")) out.push_back(pair);
    }
    return out;
}

}  // namespace brimlet
