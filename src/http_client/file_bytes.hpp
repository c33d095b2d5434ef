#pragma once

#include <expected>
#include <string>

namespace brimlet::http {

struct FileReadError {
    int code = 0;                // errno
    std::string message() const; // the operating system's text, e.g. "No such file or directory"
};

// The whole content of a file.
std::expected<std::string, FileReadError> read_file_bytes(const std::string& path);

}  // namespace brimlet::http
