// " Save File" on a real full disk (a small tmpfs of its own namespace): the file it would replace stays whole, a
// new name leaves no partial file, and a save that fits keeps the replaced file's mode.

#include <filesystem>
#include <fstream>

#include <httplib.h>

#include "gui/gui_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "support/certificates.hpp"
#include "support/http_server.hpp"
#include "support/small_filesystem.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {
namespace {

namespace fs = std::filesystem;

struct SaveFile : HostFixture {
    fs::path chosen;
    template <typename W>
    W* in_tab(const char* name) {
        return find<QWidget>("httpArea")->findChild<W*>(QString::fromLatin1(name));
    }
    void send_to(const std::string& url) {
        ASSERT_TRUE(type_into(in_tab<QLineEdit>("urlInput"), QString::fromStdString(url)));
        ASSERT_TRUE(click(in_tab<gui::GlyphButton>("sendButton")));
        ASSERT_TRUE(wait_for([&] { return in_tab<QLabel>("responseStatus")->text() == "  200  "; }));
    }
    // Saves the shown body as `path` and returns the toast it ends in.
    std::string save_as(const fs::path& path) {
        chosen = path;
        const std::size_t toasts = host->state().toasts.items.size();
        EXPECT_TRUE(click(in_tab<gui::GlyphButton>("saveFileButton")));
        EXPECT_TRUE(wait_for([&] { return host->state().toasts.items.size() > toasts; }));
        return host->state().toasts.items.back().text;
    }
};

TEST_F(SaveFile, AFullDiskLeavesTheOldFileWholeAndNoPartialFile) {
    auto disk = small_filesystem(1024);
    if (disk.unavailable) GTEST_SKIP() << *disk.unavailable;
    if (!disk.folder) return;

    const std::string large(1536 * 1024, '\x5A');
    const std::string small(200 * 1024, '\x33');
    LoopbackHttpServer server;
    server.server().Get("/large", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(large, "application/octet-stream");
    });
    server.server().Get("/small", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(small, "application/octet-stream");
    });
    server.start();

    const fs::path old_file = *disk.folder / "response.bin";
    const std::string old_bytes(600 * 1024, 'o');
    std::ofstream(old_file, std::ios::binary) << old_bytes;
    const fs::perms old_mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(old_file, old_mode);

    BootedApp app = boot_in_memory(secrets.store);
    app.services.platform.file_dialogs.save_file = [this](std::vector<FileFilter>, std::string, DialogAnswer answer) {
        answer(chosen.string());
    };
    start(std::move(app));
    send_to(server.url("/large"));
    EXPECT_EQ(save_as(old_file), "Write error: No space left on device");
    EXPECT_EQ(host->state().toasts.items.back().kind, ToastKind::Error);
    EXPECT_EQ(save_as(*disk.folder / "fresh.bin"), "Write error: No space left on device");
    EXPECT_EQ(file_names_in(*disk.folder), std::vector<std::string>{"response.bin"});
    EXPECT_TRUE(read_text_file(old_file) == old_bytes) << read_text_file(old_file).size() << " bytes left";

    // A body that fits replaces the file and keeps its mode.
    send_to(server.url("/small"));
    EXPECT_EQ(save_as(old_file), "Saved: " + old_file.string());
    EXPECT_TRUE(read_text_file(old_file) == small);
    EXPECT_EQ(fs::status(old_file).permissions() & fs::perms::mask, old_mode);
    EXPECT_EQ(file_names_in(*disk.folder), std::vector<std::string>{"response.bin"});
}

}  // namespace
}  // namespace brimlet::test
