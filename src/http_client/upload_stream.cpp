/*
 * Keeps a request body as an ordered list of texts and open files and serves it as one run of
 * bytes. The add_ methods append pieces and raise the total, while read and seek share a position
 * made of a piece index and an offset within that piece. Pieces have to be added before size() is
 * announced to the transfer, which expects exactly that many bytes.
 */
#include "http_client/upload_stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "http_client/file_bytes.hpp"

namespace brimlet::http {

AppError file_read_error(const std::string& path, int code) {
    return from_os_io(OsIoError{file_read_error_text(path, FileReadError{code}), code});
}

UploadStream::~UploadStream() {
    for (const Piece& piece : pieces_) {
        if (piece.fd >= 0) ::close(piece.fd);
    }
}

void UploadStream::add_text(std::string text) {
    if (text.empty()) return;
    size_ += text.size();
    pieces_.push_back(Piece{std::move(text), {}, -1, {}, 0});
}

void UploadStream::add_borrowed_text(std::string_view text) {
    if (text.empty()) return;
    size_ += text.size();
    pieces_.push_back(Piece{{}, text, -1, {}, 0});
}

Result<void> UploadStream::add_file(const std::string& path) {
    auto opened = open_readable_file(path);
    if (!opened) return fail(file_read_error(path, opened.error().code));
    const int fd = *opened;
    struct stat info {};
    ::fstat(fd, &info);
    const auto file_size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    pieces_.push_back(Piece{{}, {}, fd, path, file_size});
    size_ += file_size;
    return {};
}

// Fills the buffer across piece borders: with pieces of 3 and 5 bytes and a capacity of 6, it
// takes 3 and 3. A used-up piece or an empty file gives wanted == 0 and is stepped over.
Result<std::size_t> UploadStream::read(char* buffer, std::size_t capacity) {
    std::size_t filled = 0;
    while (filled < capacity && piece_ < pieces_.size()) {
        const Piece& piece = pieces_[piece_];
        const std::uint64_t piece_size = piece.fd >= 0 ? piece.size : piece.bytes().size();
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity - filled, piece_size - offset_));
        if (wanted == 0) {
            ++piece_;
            offset_ = 0;
            continue;
        }
        if (piece.fd < 0) {
            std::memcpy(buffer + filled, piece.bytes().data() + offset_, wanted);
            filled += wanted;
            offset_ += wanted;
            continue;
        }
        // pread takes the offset as an argument, so the descriptor's own position plays no part
        // and seek only has to change offset_.
        const ssize_t got = ::pread(piece.fd, buffer + filled, wanted, static_cast<off_t>(offset_));
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(file_read_error(piece.path, errno));
        }
        // The length was promised when the transfer started: a file that shrank since cannot keep it.
        if (got == 0) {
            return fail(from_os_io(OsIoError{fmt::format("Cannot read file {}: it changed while it was sent", piece.path), 0}));
        }
        filled += static_cast<std::size_t>(got);
        offset_ += static_cast<std::uint64_t>(got);
    }
    return filled;
}

// Walks the pieces and subtracts their sizes: with pieces of 10 and 5 bytes, offset 12 lands at
// byte 2 of the second. Offset 15 equals the total and is allowed; the next read then returns 0. A
// refused offset leaves the position unchanged.
bool UploadStream::seek(std::uint64_t offset) {
    if (offset > size_) return false;
    piece_ = 0;
    offset_ = 0;
    for (; piece_ < pieces_.size(); ++piece_) {
        const Piece& piece = pieces_[piece_];
        const std::uint64_t piece_size = piece.fd >= 0 ? piece.size : piece.bytes().size();
        if (offset < piece_size) break;
        offset -= piece_size;
    }
    offset_ = offset;
    return true;
}

}  // namespace brimlet::http
