#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace brimlet::http {

// A request body handed out piece by piece as the transfer asks for it: texts from memory, files read from
// disk a buffer at a time, so that a file of any size never sits in memory. It can start again from any
// offset, as a resend needs. Files are opened when added and closed with the stream.
class UploadStream {
public:
    UploadStream() = default;
    UploadStream(UploadStream&&) noexcept = default;
    UploadStream& operator=(UploadStream&&) noexcept = default;
    UploadStream(const UploadStream&) = delete;
    UploadStream& operator=(const UploadStream&) = delete;
    ~UploadStream();

    void add_text(std::string text);
    // A text that outlives the stream (a request's own), sent from where it is instead of from a copy.
    void add_borrowed_text(std::string_view text);
    // Opens the file and takes its size now; a file that cannot be opened, or a folder, gives an IO error
    // that names the path ("Cannot read file {path}: {reason}").
    Result<void> add_file(const std::string& path);

    std::uint64_t size() const { return size_; }

    // Copies the next bytes into `buffer`, at most `capacity`; 0 at the end. A file that cannot be read, or
    // that ended before the size it had when added, gives the IO error that names it.
    Result<std::size_t> read(char* buffer, std::size_t capacity);
    // The next read starts at `offset`; false beyond the end.
    bool seek(std::uint64_t offset);

private:
    struct Piece {
        std::string text;           // a text piece
        std::string_view borrowed;  // a text piece held elsewhere
        int fd = -1;                // a file piece
        std::string path;
        std::uint64_t size = 0;
        std::string_view bytes() const { return borrowed.empty() ? std::string_view(text) : borrowed; }
    };
    std::vector<Piece> pieces_;
    std::uint64_t size_ = 0;
    std::size_t piece_ = 0;        // the piece the next read starts in
    std::uint64_t offset_ = 0;     // within that piece
};

// The IO error of a file that cannot be read: "Cannot read file {path}: {reason}" with the system's text.
AppError file_read_error(const std::string& path, int code);

}  // namespace brimlet::http
