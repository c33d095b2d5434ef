#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/http_request.hpp"
#include "util/result.hpp"

namespace brimlet::http {

struct MultipartBody {
    std::string content_type;  // "multipart/form-data; boundary=..."
    std::string body;
};

// The file name a File part carries when none is given: the last component of the path when it has one
// and it is valid UTF-8, else "file".
std::string multipart_file_name(std::string_view path);

// Writes a multipart/form-data body (RFC 7578) with a fresh boundary, reading every file now. Parts carry
// no Content-Type of their own. A file that cannot be read gives IoSystemError.
Result<MultipartBody> build_multipart_body(const std::vector<MultipartField>& fields);

}  // namespace brimlet::http
