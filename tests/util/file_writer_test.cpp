// Files written whole or not at all: through a temporary file beside the target, with the access asked for; on a
// real full disk the old file stays whole and nothing is left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/certificates.hpp"
#include "support/small_filesystem.hpp"
#include "support/temp_dir.hpp"
#include "util/file_writer.hpp"

namespace brimlet {
namespace {

namespace fs = std::filesystem;
using test::file_names_in;
using test::read_text_file;

void write_plain(const fs::path& path, const std::string& text, fs::perms perms) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

fs::perms mode_of(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

constexpr fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms shared_read = owner_only | fs::perms::group_read | fs::perms::others_read;

TEST(FileWriter, NewAndReplacedFilesGetTheAccessAskedFor) {
    test::TempDir temp;
    const mode_t mask = ::umask(022);
    struct Case {
        FileAccess access;
        std::optional<fs::perms> before;  // none: a new file
        fs::perms after;
    };
    const Case cases[] = {
        {FileAccess::Usual, std::nullopt, shared_read},  // 0666 less the umask
        {FileAccess::Usual, fs::perms::owner_all | fs::perms::group_read, fs::perms::owner_all | fs::perms::group_read},
        {FileAccess::OwnerOnly, std::nullopt, owner_only},
        {FileAccess::OwnerOnly, shared_read, owner_only},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path path = temp.path / ("file" + std::to_string(n++));
        if (c.before) write_plain(path, "a much longer earlier content", *c.before);
        EXPECT_EQ(write_whole_file(path.string(), std::string("\0x", 2), c.access), path.string());
        EXPECT_EQ(read_text_file(path), std::string("\0x", 2));
        EXPECT_EQ(mode_of(path), c.after) << path;
    }
    ::umask(mask);
    EXPECT_EQ(file_names_in(temp.path), (std::vector<std::string>{"file0", "file1", "file2", "file3"}));
}

TEST(FileWriter, ALinkKeepsPointingAtTheWrittenFile) {
    test::TempDir temp;
    write_plain(temp.path / "real.txt", "old", shared_read);
    fs::create_symlink("real.txt", temp.path / "link.txt");
    ASSERT_TRUE(write_whole_file((temp.path / "link.txt").string(), "new", FileAccess::Usual));
    EXPECT_TRUE(fs::is_symlink(temp.path / "link.txt"));
    EXPECT_EQ(read_text_file(temp.path / "real.txt"), "new");
    EXPECT_EQ(file_names_in(temp.path), (std::vector<std::string>{"link.txt", "real.txt"}));
    // A device takes the bytes in place and stays a device.
    ASSERT_TRUE(write_whole_file("/dev/null", "x", FileAccess::OwnerOnly));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(FileWriter, AnUnfinishedOrFailedWriteLeavesTheTargetAsItWas) {
    test::TempDir temp;
    const fs::path path = temp.path / "out.json";
    write_plain(path, "old", shared_read);
    {
        auto writer = FileWriter::open(path.string(), FileAccess::OwnerOnly);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->write("[\n  {"));
        EXPECT_EQ(file_names_in(temp.path).size(), 2u);  // the target and the temporary file
    }
    EXPECT_EQ(read_text_file(path), "old");
    EXPECT_EQ(file_names_in(temp.path), std::vector<std::string>{"out.json"});

    auto failed = write_whole_file((temp.path / "no" / "such" / "dir").string(), "x", FileAccess::Usual);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), io_error("Write error: No such file or directory"));
    EXPECT_EQ(file_names_in(temp.path), std::vector<std::string>{"out.json"});
}

// A tmpfs of 1 MiB holding a file of 600 KiB: writing 1.5 MiB over it, under another name, or in steps as an
// export does, fails for want of space, and the disk holds what it held before.
TEST(FileWriter, AFullDiskLeavesTheOldFileWholeAndNoPartialFile) {
    auto disk = test::small_filesystem(1024);
    if (disk.unavailable) GTEST_SKIP() << *disk.unavailable;
    if (!disk.folder) return;
    const fs::path old_file = *disk.folder / "response.bin";
    const std::string old_bytes(600 * 1024, 'o');
    write_plain(old_file, old_bytes, fs::perms::owner_all | fs::perms::group_read);
    const std::string large(1536 * 1024, 'n');

    for (const fs::path& target : {old_file, *disk.folder / "new.bin"}) {
        auto written = write_whole_file(target.string(), large, FileAccess::Usual);
        ASSERT_FALSE(written) << target;
        EXPECT_EQ(written.error(), io_error("Write error: No space left on device"));
    }
    {
        auto writer = FileWriter::open(old_file.string(), FileAccess::OwnerOnly);
        ASSERT_TRUE(writer);
        std::string failure;
        for (int step = 0; step < 16 && failure.empty(); ++step) {
            auto written = writer->write(std::string(128 * 1024, 's'));
            if (!written) failure = app_error_display(written.error());
        }
        EXPECT_EQ(failure, "IO error: No space left on device");
        EXPECT_FALSE(writer->finish());
    }
    EXPECT_EQ(file_names_in(*disk.folder), std::vector<std::string>{"response.bin"});
    EXPECT_EQ(read_text_file(old_file), old_bytes);
    EXPECT_EQ(mode_of(old_file), fs::perms::owner_all | fs::perms::group_read);
}

}  // namespace
}  // namespace brimlet
