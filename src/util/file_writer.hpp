#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace brimlet {

// Who may read a file the program writes.
enum class FileAccess {
    Usual,      // a new file gets the system's default for new files; a file written over keeps its mode
    OwnerOnly,  // readable and writable by its owner alone (0600), new or written over: for files that hold secrets
};

// A file written whole or not at all. The bytes go to a temporary file in the target's folder, which takes the
// target's place when `finish` succeeds; until then, and after any failure, the target stays as it was, and a
// writer that goes unfinished removes its temporary file. A target that is no regular file (a device, a pipe) is
// written in place. Errors are IoError with the system's text ("No space left on device").
class FileWriter {
public:
    static Result<FileWriter> open(const std::string& path, FileAccess access);

    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&& other) noexcept;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();

    Result<void> write(std::string_view bytes);
    // Puts the file in the target's place; the writer is done with either outcome.
    Result<void> finish();

private:
    FileWriter(int fd, std::string temp_path, std::string target_path);
    void discard();

    int fd_ = -1;
    std::string temp_path_;  // empty when writing in place
    std::string target_path_;
};

// The bytes as the whole file at `path` through a FileWriter: the path, or IoError "Write error: {}" with the
// system's text.
Result<std::string> write_whole_file(const std::string& path, std::string_view bytes, FileAccess access);

}  // namespace brimlet
