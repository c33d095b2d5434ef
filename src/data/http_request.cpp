#include "data/http_request.hpp"

#include "util/ascii.hpp"
#include "util/base64.hpp"

namespace brimlet {

HeaderList content_type_headers(const HeaderList& headers) {
    HeaderList out;
    for (const auto& pair : headers) {
        if (ascii_iequals(pair.first, "content-type")) out.push_back(pair);
    }
    return out;
}

std::string response_body_text(const HttpResponse& response) {
    if (response.body_encoding == BodyEncoding::Text) return response.body;
    return base64_encode(response.body);
}

std::string response_body_text_start(const HttpResponse& response, std::size_t characters) {
    if (response.body_encoding == BodyEncoding::Text) return response.body;
    // Four characters stand for three bytes; one group more shows that the text goes on.
    const std::size_t bytes = characters / 4 * 3 + 3;
    return base64_encode(std::string_view(response.body).substr(0, bytes));
}

}  // namespace brimlet
