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

// A file opened for reading, as a descriptor the caller closes; a folder cannot be read (EISDIR).
std::expected<int, FileReadError> open_readable_file(const std::string& path);

// "Cannot read file {path}: {reason}", the reason being the system's text.
std::string file_read_error_text(const std::string& path, const FileReadError& error);

}  // namespace brimlet::http
