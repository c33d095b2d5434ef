// A database that cannot keep what the user changes, met as a user meets it: the program is started on it and
// used through the window. The warning says what failed and that changes are not kept, for as long as that lasts;
// the file itself is then read with SQLite's own reader, and must be as it was.

#include <sys/file.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "storage/collections.hpp"
#include "support/captured_log.hpp"
#include "support/mounted_folder.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "ui/boot.hpp"

namespace brimlet {
namespace {

using test::click;
using test::type_into;
using test::wait_for;

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What SQLite's own reader finds in the file: its mark, its tables and their rows.
std::string database_summary(const std::filesystem::path& file) {
    SQLite::Database reader(file.string(), SQLite::OPEN_READONLY);
    std::ostringstream summary;
    summary << "user_version " << reader.execAndGet("PRAGMA user_version").getInt();
    SQLite::Statement tables(reader, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.executeStep()) {
        const std::string name = tables.getColumn(0).getString();
        summary << "; " << name << " "
                << reader.execAndGet("SELECT COUNT(*) FROM \"" + name + "\"").getInt();
    }
    return summary.str();
}

struct DatabaseWarningWindow : test::HostFixture {
    test::TempDir home;

    std::filesystem::path folder() const { return home.path / "tovrelund" / "client" / "data"; }
    std::filesystem::path file() const { return folder() / "tovrelund.db"; }

    void SetUp() override {
        HostFixture::SetUp();
        ::setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    }

    // Boots as the program does: on the data folder's database, or on the in-memory one.
    void start_program() {
        auto app = app_from_database(open_database(), secrets.store);
        ASSERT_TRUE(app);
        start(std::move(*app));
    }

    // A database this program made, with one collection and the secrets already moved.
    void make_database() {
        auto db = open_file_database(folder());
        ASSERT_TRUE(db);
        ASSERT_TRUE(create_collection(*db, "Precious"));
        ASSERT_TRUE(set_setting(*db, "keyring_migrated", "true"));
    }

    // The warning's text while it shows; empty when there is none.
    std::string warning() {
        auto* text = find<QLabel>("databaseWarningText");
        return text != nullptr && text->isVisible() ? text->text().toStdString() : std::string();
    }

    std::vector<std::string> collection_names() {
        std::vector<std::string> names;
        for (const auto& collection : host->state().collections_sidebar.collections) names.push_back(collection.name);
        return names;
    }

    // Creates a collection as the user does: the name typed (or, when long, pasted) into the sidebar's input,
    // then Enter.
    void create_collection_by_hand(const QString& name) {
        if (!find<QWidget>("newCollectionInput") || !find<QWidget>("newCollectionInput")->isVisible()) {
            ASSERT_TRUE(click(find<QPushButton>("collectionsButton")));
        }
        auto* input = find<QLineEdit>("newCollectionInput");
        ASSERT_TRUE(name.size() > 100 ? test::paste_into(input, name) : type_into(input, name));
        QTest::keyClick(input, Qt::Key_Return);
        test::settle_events();
    }
};

// Something the program cannot use, left in place for as long as the returned value lives.
struct StartCase {
    const char* name;
    std::function<std::shared_ptr<void>(DatabaseWarningWindow&)> prepare;
    const char* says;  // the part of the warning after the database's place; {folder} stands for the data folder
};

struct StartWarning : DatabaseWarningWindow, ::testing::WithParamInterface<StartCase> {};

// Whatever the reason, the window says what failed and that nothing will be kept, the stored data shows nowhere,
// a change made meanwhile lands in memory only, and the file is as it was.
TEST_P(StartWarning, SaysWhatFailedAndLeavesTheFileAsItWas) {
    const StartCase& c = GetParam();
    std::shared_ptr<void> held = c.prepare(*this);
    if (!held) GTEST_SKIP() << "this machine cannot make the case";
    const bool file_there = std::filesystem::is_regular_file(file());
    const std::string bytes = file_there ? file_bytes(file()) : std::string();
    // A locked or unreadable file is compared by its bytes alone.
    std::string summary;
    try {
        if (file_there) summary = database_summary(file());
    } catch (const std::exception&) {
    }

    ASSERT_NO_FATAL_FAILURE(start_program());
    EXPECT_TRUE(warning().starts_with("The database " + file().string() + " ")) << warning();
    std::string says = c.says;
    if (auto at = says.find("{folder}"); at != std::string::npos) says.replace(at, 8, folder().string());
    EXPECT_NE(warning().find(says), std::string::npos) << warning();
    EXPECT_TRUE(warning().ends_with("Nothing you change in this session will be kept.")) << warning();
    // Above everything else, across the window.
    if (auto* box = find<QWidget>("databaseWarning")) {
        EXPECT_EQ(box->mapTo(&host->window(), QPoint(0, 0)).y(), 10);
        EXPECT_GE(box->width(), host->window().width() - 20);
        EXPECT_TRUE(test::save_screenshot(host->window(), std::string("database_warning_") + c.name));
    } else {
        ADD_FAILURE() << "no warning over the window";
    }

    // The user goes on: a collection and a theme, kept in memory, while the warning stays.
    ASSERT_NO_FATAL_FAILURE(create_collection_by_hand(QStringLiteral("Made meanwhile")));
    EXPECT_EQ(collection_names(), std::vector<std::string>{"Made meanwhile"});
    ASSERT_TRUE(click(find<QPushButton>("themeButton")));
    EXPECT_FALSE(warning().empty());
    EXPECT_TRUE(test::save_screenshot(host->window(), std::string("database_warning_light_") + c.name));
    host.reset();
    held.reset();

    if (file_there) {
        EXPECT_EQ(file_bytes(file()), bytes);
        if (!summary.empty()) {
            EXPECT_EQ(database_summary(file()), summary);
        }
    }
}

std::shared_ptr<void> kept() { return std::make_shared<int>(0); }

INSTANTIATE_TEST_SUITE_P(
    Cases, StartWarning,
    ::testing::Values(
        StartCase{"FolderBlockedByAFile",
                  [](DatabaseWarningWindow& w) -> std::shared_ptr<void> {
                      std::ofstream(w.home.path / "tovrelund") << "not a folder";
                      return kept();
                  },
                  " could not be opened (IO error: Failed to create data directory: Not a directory"},
        StartCase{"DatabaseIsAFolder",
                  [](DatabaseWarningWindow& w) -> std::shared_ptr<void> {
                      std::filesystem::create_directories(w.file());
                      return kept();
                  },
                  " could not be opened (Database error: unable to open database file)"},
        StartCase{"CorruptHeader",
                  [](DatabaseWarningWindow& w) -> std::shared_ptr<void> {
                      std::filesystem::create_directories(w.folder());
                      std::mt19937 random(7);
                      std::string garbage(64 * 1024, '\0');
                      for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
                      std::ofstream(w.file(), std::ios::binary) << garbage;
                      return kept();
                  },
                  " could not be opened (Database error: Failed to set pragmas: file is not a database)"},
        // Another connection holds the file's exclusive lock (a database in rollback mode, as another tool keeps
        // it) for the whole start.
        StartCase{"LockedByAnotherConnection",
                  [](DatabaseWarningWindow& w) -> std::shared_ptr<void> {
                      w.make_database();
                      auto holder = std::make_shared<SQLite::Database>(w.file().string(), SQLite::OPEN_READWRITE);
                      holder->exec("PRAGMA journal_mode=DELETE");
                      holder->exec("BEGIN EXCLUSIVE");
                      return holder;
                  },
                  " could not be opened (Database error: Failed to set pragmas: database is locked)"},
        StartCase{"MadeByANewerVersion",
                  [](DatabaseWarningWindow& w) -> std::shared_ptr<void> {
                      w.make_database();
                      SQLite::Database newer(w.file().string(), SQLite::OPEN_READWRITE);
                      newer.exec("PRAGMA journal_mode=DELETE; CREATE TABLE later_feature (x TEXT); "
                                 "PRAGMA user_version = 42;");
                      return kept();
                  },
                  " was made by a newer version of Brimlet Client and is left as it is."},
        StartCase{"ReadOnlyFolder",
                  [](DatabaseWarningWindow& w) -> std::shared_ptr<void> {
                      w.make_database();
                      auto mount = std::make_shared<test::MountedFolder>(test::MountedFolder::read_only(w.folder()));
                      if (!mount->mounted) return nullptr;
                      return mount;
                  },
                  " could not be opened (the data folder {folder} cannot be written)."}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program holds the write lock of a file this program can read (as a tool in the middle of a change does):
// the window says at once that changes are not being kept, shows what is stored, and keeps changes again once the
// lock is let go.
TEST_F(DatabaseWarningWindow, AFileLockedByAnotherProgramIsToldAtStart) {
    ASSERT_NO_FATAL_FAILURE(make_database());
    auto holder = std::make_unique<SQLite::Database>(file().string(), SQLite::OPEN_READWRITE);
    holder->exec("BEGIN EXCLUSIVE; INSERT INTO app_settings (key, value) VALUES ('held', 'x');");

    ASSERT_NO_FATAL_FAILURE(start_program());
    EXPECT_EQ(warning(), "The database could not be used (Database error: database is locked). Changes are not being "
                         "kept.");
    EXPECT_EQ(collection_names(), std::vector<std::string>{"Precious"});

    holder->exec("ROLLBACK");
    ASSERT_NO_FATAL_FAILURE(create_collection_by_hand(QStringLiteral("After the lock")));
    EXPECT_EQ(warning(), "");
    host.reset();
    holder.reset();
    EXPECT_EQ(database_summary(file()).find("collections 2") != std::string::npos, true) << database_summary(file());
}

// A page that the start does not read is damaged: the first change that needs it fails, and the window says so at
// once; the warning goes when a later change is stored.
TEST_F(DatabaseWarningWindow, ADamagedPageIsToldAtTheFirstChangeThatMeetsIt) {
    ASSERT_NO_FATAL_FAILURE(make_database());
    {
        // Free pages to damage: the first of them heads the file's list of free pages.
        auto db = open_file_database(folder());
        ASSERT_TRUE(db);
        ASSERT_TRUE(set_setting(*db, "scratch", std::string(256 * 1024, 'x')));
        db->connection.exec("DELETE FROM app_settings WHERE key = 'scratch'");
    }
    std::string bytes = file_bytes(file());
    ASSERT_GT(bytes.size(), 100u);
    const auto be = [&](std::size_t at, int width) {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const std::uint32_t page_size = be(16, 2) == 1 ? 65536 : be(16, 2);
    const std::uint32_t trunk = be(32, 4);
    ASSERT_GT(trunk, 1u);
    std::fill_n(bytes.begin() + (trunk - 1) * page_size, page_size, '\xFF');
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;

    ASSERT_NO_FATAL_FAILURE(start_program());
    EXPECT_EQ(warning(), "");
    EXPECT_EQ(collection_names(), std::vector<std::string>{"Precious"});

    // A name too long for one page needs a free one.
    ASSERT_NO_FATAL_FAILURE(create_collection_by_hand(QString(6000, QLatin1Char('n'))));
    EXPECT_EQ(warning(),
              "The database could not be used (Database error: database disk image is malformed). Changes are not "
              "being kept.");
    EXPECT_EQ(collection_names(), std::vector<std::string>{"Precious"});
    {
        SQLite::Database reader(file().string(), SQLite::OPEN_READONLY);
        EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM collections").getInt(), 1);
    }

    // A short name fits where the rows are: stored, and the warning goes.
    ASSERT_TRUE(type_into(find<QLineEdit>("newCollectionInput"), QStringLiteral("Short")));
    QTest::keyClick(find<QLineEdit>("newCollectionInput"), Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return collection_names().size() == 2; }));
    EXPECT_EQ(warning(), "");
}

// The tables of environments and of saved requests were dropped from the file by another tool: the program makes
// them again as it starts, says nothing is wrong, shows what the other tables hold, and stores a new environment
// and a saved request in the file.
TEST_F(DatabaseWarningWindow, DroppedTablesAreMadeAgainAtStart) {
    ASSERT_NO_FATAL_FAILURE(make_database());
    {
        SQLite::Database tool(file().string(), SQLite::OPEN_READWRITE);
        tool.exec("DROP TABLE environments; DROP TABLE collection_requests");
    }
    test::CapturedLog log("brimlet_client::ui::app");
    ASSERT_NO_FATAL_FAILURE(start_program());
    EXPECT_EQ(warning(), "");
    EXPECT_TRUE(log.texts(spdlog::level::err).empty()) << log.texts(spdlog::level::err).front();
    EXPECT_EQ(collection_names(), std::vector<std::string>{"Precious"});

    ASSERT_TRUE(click(find<QWidget>("manageEnvironmentsButton")));
    ASSERT_TRUE(type_into(find<QLineEdit>("newEnvironmentNameInput"), QStringLiteral("staging")));
    ASSERT_TRUE(click(find<QWidget>("createEnvironmentButton")));
    ASSERT_TRUE(wait_for([&] { return host->state().environments.size() == 1; }));
    ASSERT_TRUE(click(find<QPushButton>("closeEnvironmentManagerButton")));

    ASSERT_TRUE(click(find<QPushButton>("collectionsButton")));
    ASSERT_TRUE(type_into(find<QLineEdit>("urlInput"), QStringLiteral("https://api.test/kept")));
    ASSERT_TRUE(click(find<QPushButton>("saveRequestButton")));
    ASSERT_TRUE(wait_for([&] { return host->state().collections_sidebar.requests.size() == 1; }));
    EXPECT_EQ(warning(), "");
    host.reset();

    SQLite::Database reader(file().string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(reader.execAndGet("SELECT group_concat(name) FROM environments").getString(), "staging");
    EXPECT_EQ(reader.execAndGet("SELECT group_concat(url) FROM collection_requests").getString(),
              "https://api.test/kept");
    EXPECT_EQ(reader.execAndGet("SELECT group_concat(name) FROM collections").getString(), "Precious");
}

// Whether a process holds the lock of this file, as the system's lock table lists it.
bool lock_held_by(pid_t pid, const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    while (std::getline(locks, line)) {
        const bool by_pid = line.find(" " + std::to_string(pid) + " ") != std::string::npos;
        if (line.find("FLOCK") != std::string::npos && by_pid && line.find(inode) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The program is running on the data folder; a second one started on it says so and writes nothing, so the
// first one's environments stay as that one keeps them.
TEST_F(DatabaseWarningWindow, ASecondProgramOnTheSameFolderSaysSoAndDoesNotWrite) {
    test::SpawnOptions options;
    options.environment = {{"XDG_DATA_HOME", home.path.string()}, {"QT_QPA_PLATFORM", "offscreen"}};
    test::Process first = test::spawn_process({BRIMLET_CLIENT_BINARY}, options);
    ASSERT_TRUE(first.started()) << first.output();
    // Up and idle: its start has stored what it stores (the schema, then the marks of the two moves of secrets).
    std::string summary;
    ASSERT_TRUE(wait_for(
        [&] {
            if (!lock_held_by(first.pid(), folder() / "tovrelund.lock")) return false;
            try {
                summary = database_summary(file());
            } catch (const std::exception&) {
                return false;
            }
            return summary.find("app_settings 2;") != std::string::npos;
        },
        std::chrono::seconds(30)))
        << first.output() << summary;

    ASSERT_NO_FATAL_FAILURE(start_program());
    EXPECT_EQ(warning(), "Another Brimlet Client is using the data folder " + folder().string() +
                             ". This window does not save to it: nothing you change here will be kept.");

    ASSERT_TRUE(click(find<QWidget>("manageEnvironmentsButton")));
    ASSERT_TRUE(type_into(find<QLineEdit>("newEnvironmentNameInput"), QStringLiteral("second")));
    ASSERT_TRUE(click(find<QWidget>("createEnvironmentButton")));
    ASSERT_TRUE(wait_for([&] { return host->state().environments.size() == 1; }));
    // The warning stays over the environment manager too.
    EXPECT_FALSE(warning().empty());
    host.reset();

    EXPECT_EQ(database_summary(file()), summary);
    SQLite::Database reader(file().string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM environments").getInt(), 0);
    first.stop();
}

}  // namespace
}  // namespace brimlet
