#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/http_request.hpp"
#include "http_client/upload_stream.hpp"
#include "util/result.hpp"

namespace brimlet::http {

struct MultipartBody {
    std::string content_type;  // "multipart/form-data; boundary=..."
    UploadStream body;
};

// The file name a File part carries when none is given: the last component of the path when it has one
// and it is valid UTF-8, else "file".
std::string multipart_file_name(std::string_view path);

// The type a File part is labelled with: the one it was given, else the one its file name's extension names,
// else "application/octet-stream".
std::string multipart_file_type(const multipart_value::File& file);

// A multipart/form-data body (RFC 7578) with a fresh boundary. Files are opened now and read while the body is
// sent; each File part carries its type. A file that cannot be opened gives the IO error that names it. The texts of
// the fields are sent from where they are: `fields` must outlive the body.
Result<MultipartBody> build_multipart_body(const std::vector<MultipartField>& fields);

}  // namespace brimlet::http
