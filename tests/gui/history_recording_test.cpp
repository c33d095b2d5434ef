// Recording the history while another program holds the database's write lock, as a user meets it: a request
// sent from the window, its response on screen, the history panel open beside it. The rows are then read with
// SQLite's own reader.

#include <fstream>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <SQLiteCpp/Database.h>

#include "gui/history_panel.hpp"
#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "support/captured_log.hpp"
#include "support/http_server.hpp"
#include "support/mounted_folder.hpp"
#include "support/temp_dir.hpp"
#include "ui/boot.hpp"

namespace brimlet {
namespace {

using test::click;
using test::type_into;
using test::wait_for;

struct HistoryRecording : test::HostFixture {
    test::TempDir home;
    test::LoopbackHttpServer server;

    std::filesystem::path file() const { return home.path / "tovrelund" / "client" / "data" / "tovrelund.db"; }

    void SetUp() override {
        HostFixture::SetUp();
        ::setenv("XDG_DATA_HOME", home.path.c_str(), 1);
        server.server().Get(".*", [](const httplib::Request& request, httplib::Response& response) {
            // A large answer where asked, for a row that needs room.
            if (request.path == "/large") {
                response.set_content("\"" + std::string(512 * 1024, 'x') + "\"", "application/json");
            } else {
                response.set_content(R"({"ok":true})", "application/json");
            }
        });
        server.start();
    }

    // The program on the data folder's database, the history panel open.
    void start_program() {
        auto app = app_from_database(open_database(), secrets.store);
        ASSERT_TRUE(app);
        start(std::move(*app));
        ASSERT_TRUE(click(find<QPushButton>("historyButton")));
    }

    // Another program's connection holding the write lock until it is let go.
    std::unique_ptr<SQLite::Database> hold_write_lock() {
        auto holder = std::make_unique<SQLite::Database>(file().string(), SQLite::OPEN_READWRITE);
        holder->exec("BEGIN IMMEDIATE");
        return holder;
    }

    void send(const std::string& path) {
        ASSERT_TRUE(type_into(find<QLineEdit>("urlInput"), QString::fromStdString(server.url(path))));
        ASSERT_TRUE(click(find<QWidget>("sendButton")));
    }
    bool response_shown() {
        auto* status = find<QLabel>("responseStatus");
        return status != nullptr && status->isVisible() && status->text() == QStringLiteral("  200  ");
    }
    std::vector<std::string> listed_urls() {
        std::vector<std::string> urls;
        for (const auto& entry : host->state().history_panel.entries) urls.push_back(entry.url);
        return urls;
    }
    std::vector<std::string> stored_urls() {
        SQLite::Database reader(file().string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(reader, "SELECT url FROM request_history ORDER BY id");
        std::vector<std::string> urls;
        while (query.executeStep()) urls.push_back(query.getColumn(0).getString());
        return urls;
    }
    // The recordings that failed, as the history's log records them.
    test::CapturedLog log{"brimlet_client::ui::handlers::history"};
    std::size_t failed_recordings() { return log.texts(spdlog::level::err).size(); }
    std::vector<Toast> toasts_saying(std::string_view start) {
        std::vector<Toast> found;
        for (const Toast& toast : host->state().toasts.items) {
            if (toast.text.starts_with(start)) found.push_back(toast);
        }
        return found;
    }
};

// The response shows at once while the database is locked, the window answers meanwhile, and the exchange joins
// the history panel once the lock is let go and it is stored.
TEST_F(HistoryRecording, TheResponseShowsFirstAndTheEntryFollowsOnceStored) {
    ASSERT_NO_FATAL_FAILURE(start_program());
    auto holder = hold_write_lock();
    ASSERT_NO_FATAL_FAILURE(send("/first"));
    ASSERT_TRUE(wait_for([&] { return response_shown(); }));
    EXPECT_TRUE(listed_urls().empty());
    // The window goes on meanwhile: the history panel closes and opens at a click.
    ASSERT_TRUE(click(find<QPushButton>("historyButton")));
    EXPECT_FALSE(host->state().show_history);
    ASSERT_TRUE(click(find<QPushButton>("historyButton")));
    EXPECT_TRUE(host->state().show_history);
    EXPECT_TRUE(listed_urls().empty());

    holder->exec("ROLLBACK");
    ASSERT_TRUE(wait_for([&] { return !listed_urls().empty(); }));
    EXPECT_EQ(listed_urls(), std::vector<std::string>{server.url("/first")});
    EXPECT_EQ(stored_urls(), std::vector<std::string>{server.url("/first")});
    EXPECT_EQ(failed_recordings(), 0u);
    EXPECT_TRUE(toasts_saying("History could not be recorded").empty());
}

// While the lock outlasts the wait for it, the exchange is not recorded and the user is told so, once; the next
// recording after the lock is gone is stored and listed.
TEST_F(HistoryRecording, AHistoryThatCannotBeRecordedIsToldOnce) {
    ASSERT_NO_FATAL_FAILURE(start_program());
    auto holder = hold_write_lock();
    ASSERT_NO_FATAL_FAILURE(send("/first"));
    ASSERT_TRUE(wait_for([&] { return response_shown(); }));
    ASSERT_NO_FATAL_FAILURE(send("/second"));
    ASSERT_TRUE(wait_for([&] { return failed_recordings() == 1; }, std::chrono::seconds(20)));
    const auto told = toasts_saying("History could not be recorded");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "History could not be recorded: Database error: database is locked");
    EXPECT_EQ(told[0].kind, ToastKind::Error);

    ASSERT_TRUE(wait_for([&] { return failed_recordings() == 2; }, std::chrono::seconds(20)));
    for (const Toast& toast : toasts_saying("History could not be recorded")) {
        EXPECT_EQ(toast.created_at, told[0].created_at);
    }
    EXPECT_TRUE(listed_urls().empty());

    holder.reset();
    ASSERT_NO_FATAL_FAILURE(send("/third"));
    ASSERT_TRUE(wait_for([&] { return !listed_urls().empty(); }));
    EXPECT_EQ(listed_urls(), std::vector<std::string>{server.url("/third")});
    EXPECT_EQ(stored_urls(), std::vector<std::string>{server.url("/third")});
    EXPECT_EQ(failed_recordings(), 2u);
}

// The disk under the data folder fills up: the responses still show, the user is told once that history could not
// be recorded, and once there is room again the next exchange is stored and listed.
TEST_F(HistoryRecording, AFullDiskIsToldOnceAndRecordingGoesOnWhenThereIsRoom) {
    const std::filesystem::path folder = file().parent_path();
    std::filesystem::create_directories(folder);
    test::MountedFolder disk = test::MountedFolder::small_disk(folder, 2048);
    if (!disk.mounted) GTEST_SKIP() << "this machine cannot mount a small disk";
    ASSERT_NO_FATAL_FAILURE(start_program());
    // The rest of the disk taken by another file.
    const std::filesystem::path filler = folder / "filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 1024 && out.write(block.data(), block.size()); ++i) out.flush();
    }

    ASSERT_NO_FATAL_FAILURE(send("/large"));
    ASSERT_TRUE(wait_for([&] { return failed_recordings() == 1; }, std::chrono::seconds(20)));
    EXPECT_TRUE(response_shown());
    const auto told = toasts_saying("History could not be recorded");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "History could not be recorded: Database error: database or disk is full");
    ASSERT_NO_FATAL_FAILURE(send("/large"));
    ASSERT_TRUE(wait_for([&] { return failed_recordings() == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(toasts_saying("History could not be recorded").size(), 1u);
    EXPECT_TRUE(listed_urls().empty());
    EXPECT_TRUE(stored_urls().empty());

    std::filesystem::remove(filler);
    ASSERT_NO_FATAL_FAILURE(send("/large"));
    ASSERT_TRUE(wait_for([&] { return !listed_urls().empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(listed_urls(), std::vector<std::string>{server.url("/large")});
    EXPECT_EQ(stored_urls(), std::vector<std::string>{server.url("/large")});
    EXPECT_EQ(failed_recordings(), 2u);
    host.reset();
}

}  // namespace
}  // namespace brimlet
