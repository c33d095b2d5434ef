#pragma once

#include <string>
#include <string_view>

namespace brimlet::http {

// The media type a file part is labelled with when none is given: the one its file name's extension names
// (compared in any ASCII case), else "application/octet-stream" (RFC 7578, 4.4).
std::string media_type_for_file_name(std::string_view file_name);

}  // namespace brimlet::http
