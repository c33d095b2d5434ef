/*
 * Checks how open_database finds, creates, upgrades and protects the database file, and when it
 * falls back to a database in memory. The tests arrange a state on disk, open, and then look at
 * is_file, the failure record, the captured log and the bytes of the file, since a file that
 * cannot be used must be left as it was. An open database holds its data folder, so tests close
 * the first one with db.reset() or the end of a scope before they open the same file again.
 * Permission cases run in a forked child, because root would pass them regardless.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/collections.hpp"
#include "storage/data_folder.hpp"
#include "storage/environments.hpp"
#include "storage/history.hpp"
#include "support/captured_log.hpp"
#include "support/folder_requests.hpp"
#include "support/process.hpp"
#include "support/stored_history.hpp"
#include "storage_fixture.hpp"

namespace brimlet::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Log target under which the tests look for the messages of a failed opening.
constexpr std::string_view app_target = "brimlet_client::ui::app";

std::vector<std::string> table_names(Database& db) {
    SQLite::Statement query(db.connection, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    std::vector<std::string> names;
    while (query.executeStep()) names.push_back(query.getColumn(0).getString());
    return names;
}

std::vector<std::string> column_names(Database& db, const std::string& table) {
    SQLite::Statement query(db.connection, "SELECT name FROM pragma_table_info(?1)");
    query.bind(1, table);
    std::vector<std::string> names;
    while (query.executeStep()) names.push_back(query.getColumn(0).getString());
    return names;
}

std::string schema_text(Database& db) {
    // Joins the stored statements into one string for a single comparison. group_concat passes
    // over null entries, which SQLite has for indexes it makes on its own.
    SQLite::Statement query(db.connection, "SELECT group_concat(sql, ';') FROM sqlite_master");
    query.executeStep();
    return query.getColumn(0).getString();
}

// A file that cannot be opened reads as an empty string, so compare with contents known not to be
// empty.
std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string pragma_text(Database& db, const std::string& pragma) {
    SQLite::Statement query(db.connection, "PRAGMA " + pragma);
    query.executeStep();
    return query.getColumn(0).getString();
}

// Root ignores file permissions, so permission cases run in a child process as "nobody". Returns the child's
// exit code (0 when every check in it passed).
int run_unprivileged(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because after giving up the root user the process may no longer
        // change its group. Code 90 means the switch itself failed, so the bodies keep to small
        // codes. When the tests do not run as root, the body runs as the current user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which no caller can mistake for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StorageTest, FreshStartCreatesTheFoldersAndSixEmptyTables) {
    EXPECT_TRUE(std::filesystem::is_regular_file(database_file()));
    // Lists the complete set in name order, so an added table fails here until it is entered.
    EXPECT_THAT(table_names(*db), ElementsAre("app_settings", "collection_folders", "collection_requests",
                                              "collections", "environments", "request_history"));
    for (const char* table : {"app_settings", "collection_folders", "collection_requests", "collections",
                              "environments", "request_history"}) {
        EXPECT_EQ(count_rows(table), 0) << table;
    }
    EXPECT_THAT(column_names(*db, "environments"),
                ElementsAre("id", "name", "variables", "default_endpoint", "secret_keys"));
    EXPECT_THAT(column_names(*db, "request_history"), ElementsAre("id", "method", "url", "status", "duration_ms",
                                                                  "timestamp", "request_data", "response_data"));
    EXPECT_THAT(column_names(*db, "collections"), ElementsAre("id", "name", "description", "sort_order"));
    EXPECT_THAT(column_names(*db, "collection_folders"),
                ElementsAre("id", "collection_id", "name", "parent_folder_id", "sort_order"));
    // The order of columns counts as well: in a new database scripts comes before sort_order,
    // unlike in an upgraded one.
    EXPECT_THAT(column_names(*db, "collection_requests"),
                ElementsAre("id", "collection_id", "folder_id", "name", "method", "url", "headers", "body",
                            "body_type", "auth_type", "auth_data", "params", "config_json", "scripts", "sort_order"));
    EXPECT_THAT(column_names(*db, "app_settings"), ElementsAre("key", "value"));
    EXPECT_EQ(pragma_text(*db, "journal_mode"), "wal");
    // SQLite keeps this setting per connection and not in the file, so it has to be switched on at
    // each opening. Without it, unknown collections and folders would be accepted.
    EXPECT_EQ(pragma_text(*db, "foreign_keys"), "1");
    EXPECT_EQ(get_setting(*db, "theme"), std::nullopt);
}

TEST_F(StorageTest, ReopeningChangesNothing) {
    ASSERT_TRUE(create_collection(*db, "Kept"));
    ASSERT_TRUE(insert_environment(*db, "dev"));
    const std::string schema_before = schema_text(*db);
    // The first database must be closed before the next opening; while it is open the folder
    // counts as in use and the second would be in memory.
    db.reset();

    OpenedDatabase reopened = open_database();
    ASSERT_TRUE(reopened.is_file);
    EXPECT_EQ(schema_text(reopened.database), schema_before);
    auto collections = list_collections(reopened.database);
    ASSERT_TRUE(collections);
    ASSERT_EQ(collections->size(), 1u);
    EXPECT_EQ((*collections)[0].name, "Kept");
    // The order stays 1: running the start-up steps again must not renumber or reset existing
    // rows.
    EXPECT_EQ((*collections)[0].sort_order, 1);
}

// Every table and index with the statement that made it, by name.
std::vector<std::string> schema_objects(Database& db) {
    // Sorting by name makes the result independent of creation order, so a table that was dropped
    // and made again, and therefore sits elsewhere in the schema, still compares equal. Indexes
    // that SQLite makes itself have null sql and are left out.
    SQLite::Statement query(db.connection,
                            "SELECT type || ' ' || name || ': ' || sql FROM sqlite_master WHERE sql IS NOT NULL "
                            "ORDER BY name");
    std::vector<std::string> objects;
    while (query.executeStep()) objects.push_back(query.getColumn(0).getString());
    return objects;
}

// Supplies both the parameters of the suite below and the tables it counts. A new table has to be
// added here to be covered.
constexpr std::array<const char*, 6> all_tables = {"environments",       "request_history",     "collections",
                                                   "collection_folders", "collection_requests", "app_settings"};

// StorageTest is a plain fixture, so the parameter support is added beside it as a second base.
struct DroppedTable : StorageTest, ::testing::WithParamInterface<const char*> {};

// A table dropped from the file (by hand, or by another tool) is made again at the next opening with its columns
// and indexes, the other tables keep their rows, and storing works again everywhere.
TEST_P(DroppedTable, IsMadeAgainAtTheNextOpening) {
    const std::string dropped = GetParam();
    auto collections = create_collection(*db, "Kept");
    ASSERT_TRUE(collections);
    const std::int32_t collection = collections->front().id;
    auto folder = insert_folder(*db, collection, "Folder", std::nullopt);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(insert_request(*db, NewSavedRequest{.collection_id = collection, .folder_id = folder->id,
                                                    .name = "Saved", .method = "GET", .url = "http://a.test/"}));
    ASSERT_TRUE(insert_environment(*db, "dev"));
    ASSERT_TRUE(insert_history(*db, "GET", "http://a.test/", 200, 5, std::nullopt, std::nullopt));
    ASSERT_TRUE(set_setting(*db, "theme", "light"));
    const std::vector<std::string> schema_before = schema_objects(*db);
    std::map<std::string, std::int64_t> rows_before;
    // The set-up puts one row in each of the six tables, so the counts are all 1 before the drop.
    for (const char* table : all_tables) rows_before[table] = count_rows(table);
    db.reset();
    {
        // As the sqlite3 shell drops it: foreign keys off, so nothing cascades into the other tables.
        SQLite::Database tool(database_file().string(), SQLite::OPEN_READWRITE);
        tool.exec("PRAGMA foreign_keys=OFF; DROP TABLE " + dropped);
    }

    // Closing both the fixture's database and the tool was needed first, so that the folder is
    // free and the drop is in the file.
    OpenedDatabase reopened = open_database();
    ASSERT_TRUE(reopened.is_file);
    ASSERT_FALSE(reopened.failure);
    // Moves the reopened database into the fixture, because count_rows works on the fixture's own.
    db.emplace(std::move(reopened.database));
    EXPECT_EQ(schema_objects(*db), schema_before);
    for (const char* table : all_tables) {
        // The dropped table is back but empty, and the others keep their single row. With
        // "collections" dropped, for example, the folder and the request still exist although
        // their collection is gone.
        EXPECT_EQ(count_rows(table), table == dropped ? 0 : rows_before[table]) << table;
    }

    // Everything stores again, the dropped table's own rows included.
    auto more = create_collection(*db, "More");
    ASSERT_TRUE(more) << app_error_display(more.error());
    // New collections sort last, so back() is the added one, also when the table was dropped and
    // this is its only row.
    const std::int32_t added = more->back().id;
    auto added_folder = insert_folder(*db, added, "New folder", std::nullopt);
    ASSERT_TRUE(added_folder) << app_error_display(added_folder.error());
    auto saved = insert_request(*db, NewSavedRequest{.collection_id = added, .folder_id = added_folder->id,
                                                     .name = "New", .method = "POST", .url = "http://b.test/"});
    ASSERT_TRUE(saved) << app_error_display(saved.error());
    // The name and the setting key below must differ from those used before the drop. Environment
    // names are unique, and setting an existing key would replace its row, so the count would not
    // rise.
    auto environment = insert_environment(*db, "staging");
    ASSERT_TRUE(environment) << app_error_display(environment.error());
    auto recorded = insert_history(*db, "POST", "http://b.test/", 201, 7, std::nullopt, std::nullopt);
    ASSERT_TRUE(recorded) << app_error_display(recorded.error());
    auto setting = set_setting(*db, "keyring_migrated", "true");
    ASSERT_TRUE(setting) << app_error_display(setting.error());
    for (const char* table : all_tables) {
        // One row was added to each table: a kept table goes from 1 to 2, the dropped one from 0
        // to 1.
        EXPECT_EQ(count_rows(table), (table == dropped ? 0 : rows_before[table]) + 1) << table;
    }
    auto environments = list_environments(*db);
    ASSERT_TRUE(environments);
    EXPECT_EQ(environments->back().secret_keys, std::vector<std::string>{});
    // Both ids matter. When collection_folders was dropped, the new folder gets id 1 again, the id
    // the older saved request still names. That request belongs to collection 1 and the new one to
    // collection 2, so a single match remains.
    auto requests = folder_requests(*db, added, added_folder->id);
    ASSERT_TRUE(requests);
    ASSERT_EQ(requests->size(), 1u);
    EXPECT_EQ((*requests)[0].fields.name, "New");
}

// Uses the table name as the suffix of the test name; it has only letters and underscores, which
// the framework accepts.
INSTANTIATE_TEST_SUITE_P(EachTable, DroppedTable, ::testing::ValuesIn(all_tables),
                         [](const auto& info) { return std::string(info.param); });

// A dropped index (it only speeds reading up) is made again too.
TEST_F(StorageTest, ADroppedIndexIsMadeAgain) {
    const std::vector<std::string> schema_before = schema_objects(*db);
    // Queries still work without an index, just more slowly, so a missing one would not show as an
    // error. Only comparing the schema reveals whether it came back.
    exec("DROP INDEX collection_requests_by_folder");
    db.reset();
    OpenedDatabase reopened = open_database();
    ASSERT_TRUE(reopened.is_file);
    EXPECT_EQ(schema_objects(reopened.database), schema_before);
}

TEST_F(StorageTest, OlderLayoutGainsItsColumnsAndKeepsItsRows) {
    // Closes the database before its file is removed, so that the older layout is built in an
    // empty file and not over one still in use.
    db.reset();
    std::filesystem::remove(database_file());
    {
        // Builds the older tables by hand. They lack default_endpoint and secret_keys, the two
        // data columns of the history, scripts, and the sort_order of collections and folders. No
        // version is set, so the file carries SQLite's default of 0.
        SQLite::Database old(database_file().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        old.exec(
            "CREATE TABLE environments (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, variables TEXT NOT NULL);"
            "CREATE TABLE request_history (id INTEGER PRIMARY KEY, method TEXT NOT NULL, url TEXT NOT NULL, "
            "status INTEGER, duration_ms INTEGER, timestamp TEXT NOT NULL);"
            "CREATE TABLE collections (id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT);"
            "CREATE TABLE collection_folders (id INTEGER PRIMARY KEY, collection_id INTEGER NOT NULL, "
            "name TEXT NOT NULL, parent_folder_id INTEGER);"
            "CREATE TABLE collection_requests (id INTEGER PRIMARY KEY, collection_id INTEGER NOT NULL, "
            "folder_id INTEGER, name TEXT NOT NULL, method TEXT NOT NULL, url TEXT NOT NULL, "
            "headers TEXT NOT NULL DEFAULT '[]', body TEXT, body_type TEXT NOT NULL DEFAULT 'text', "
            "auth_type TEXT NOT NULL DEFAULT 'none', auth_data TEXT, params TEXT NOT NULL DEFAULT '[]', "
            "config_json TEXT, sort_order INTEGER NOT NULL DEFAULT 0);"
            "INSERT INTO environments (name, variables) VALUES ('dev', '[[\"host\",\"example.test\"]]');"
            "INSERT INTO request_history (method, url, status, duration_ms, timestamp) "
            "VALUES ('GET', 'http://old.test/', 200, 12, '1700000000');"
            "INSERT INTO collections (name) VALUES ('Beta'), ('Alpha');"
            "INSERT INTO collection_folders (collection_id, name) VALUES (1, 'Folder');"
            "INSERT INTO collection_requests (collection_id, name, method, url) VALUES (1, 'R', 'GET', 'http://x/');");
    }

    OpenedDatabase opened = open_database();
    ASSERT_TRUE(opened.is_file);
    Database& upgraded = opened.database;
    EXPECT_THAT(column_names(upgraded, "environments"),
                ElementsAre("id", "name", "variables", "default_endpoint", "secret_keys"));
    EXPECT_THAT(column_names(upgraded, "request_history"), ElementsAre("id", "method", "url", "status",
                                                                       "duration_ms", "timestamp", "request_data",
                                                                       "response_data"));
    // SQLite adds a column at the end of a table, so here scripts follows sort_order, whereas a
    // new database has it before. Queries must therefore name their columns and not count on
    // positions.
    EXPECT_EQ(column_names(upgraded, "collection_requests").back(), "scripts");

    auto environments = list_environments(upgraded);
    ASSERT_TRUE(environments);
    ASSERT_EQ(environments->size(), 1u);
    // The older rows already hold variables as JSON pairs and read without conversion. The columns
    // that were added read as an empty list and as nothing.
    EXPECT_EQ((*environments)[0].variables, (StoredPairs{{"host", "example.test"}}));
    EXPECT_TRUE((*environments)[0].secret_keys.empty());
    EXPECT_EQ((*environments)[0].default_endpoint, std::nullopt);

    auto collections = list_collections(upgraded);
    ASSERT_TRUE(collections);
    ASSERT_EQ(collections->size(), 2u);
    EXPECT_EQ((*collections)[0].name, "Alpha");  // equal orders come by name
    // Rows from before the column existed get 0. The next created collection would then get 1 and
    // come after them.
    EXPECT_EQ((*collections)[0].sort_order, 0);
    // Collection 1 is "Beta", the first inserted, although "Alpha" is listed first.
    auto folders = list_folders(upgraded, 1);
    ASSERT_TRUE(folders);
    ASSERT_EQ(folders->size(), 1u);
    EXPECT_EQ((*folders)[0].sort_order, 0);

    auto requests = folder_requests(upgraded, 1, std::nullopt);
    ASSERT_TRUE(requests);
    ASSERT_EQ(requests->size(), 1u);
    // The added column is null in older rows and has to read as no scripts, not as an error or an
    // empty text.
    EXPECT_EQ((*requests)[0].fields.scripts, std::nullopt);

    auto history = stored_history(upgraded);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ((*history)[0].request_data, std::nullopt);
    EXPECT_EQ((*history)[0].status, 200);
    // The layout is marked current, so later starts need not run the statements again.
    EXPECT_NE(pragma_text(upgraded, "user_version"), "0");
}

// A database marked by a newer program: its schema is not this one's to change. Nothing in the file changes, the
// mark and the journal mode included, and the in-memory database is used instead.
TEST_F(StorageTest, ADatabaseMarkedByANewerProgramIsLeftAsItIs) {
    db.reset();
    {
        SQLite::Database newer(database_file().string(), SQLite::OPEN_READWRITE);
        // Gives the file traits that an opening could disturb: a journal mode other than WAL, a
        // table this program does not know, and a missing scripts column that an upgrade would add
        // again. The version is set to 42, which is not a known one.
        newer.exec("PRAGMA journal_mode=DELETE; CREATE TABLE future_things (x TEXT); "
                   "ALTER TABLE collection_requests DROP COLUMN scripts; PRAGMA user_version = 42;");
    }
    // Read after the connection above is closed, so the bytes are final and include the changes
    // just made.
    const std::string before = file_bytes(database_file());

    CapturedLog log(app_target);
    OpenedDatabase opened = open_database();
    EXPECT_FALSE(opened.is_file);
    EXPECT_THAT(log.texts(spdlog::level::err),
                ElementsAre("Failed to initialize database: Database error: Unknown schema version 42: the database "
                            "was made by a newer version of the program"));
    // The fallback accepts writes, and the comparison below shows that they do not end up in the
    // file.
    ASSERT_TRUE(create_collection(opened.database, "Kept in memory"));

    EXPECT_EQ(file_bytes(database_file()), before);
    SQLite::Database reader(database_file().string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(reader.execAndGet("PRAGMA user_version").getInt(), 42);
    EXPECT_EQ(reader.execAndGet("PRAGMA journal_mode").getString(), "delete");
    EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'future_things'").getInt(), 1);
    // Still 0 columns named scripts, so the upgrade statements did not run before the version was
    // rejected.
    EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM pragma_table_info('collection_requests') WHERE name = 'scripts'")
                  .getInt(),
              0);
}

// The statements' mark is pinned: a change to the list changes it, and the mark it had then belongs among the
// earlier ones, so that databases marked by this program are still brought up to date rather than left alone.
TEST_F(StorageTest, TheSchemaMarkIsPinned) {
    EXPECT_EQ(pragma_text(*db, "user_version"), "907389229");
    EXPECT_TRUE(schema_version_known(907389229));
    // 0 has to count as known, because SQLite gives it to a file nobody has marked, such as the
    // older layout above. Rejecting it would shut out those databases.
    EXPECT_TRUE(schema_version_known(0));
    EXPECT_FALSE(schema_version_known(42));
}

// A failure that says the file cannot be written is kept for the update to tell; one of the statement itself (a
// name taken) is the caller's alone.
TEST_F(StorageTest, AFailureOfTheFileItselfIsKeptForTheUpdate) {
    ASSERT_TRUE(insert_environment(*db, "dev"));
    // Names are unique, so the second insert fails. The database can still be written, which is
    // why unusable stays empty.
    ASSERT_FALSE(insert_environment(*db, "dev"));
    EXPECT_FALSE(db->unusable);

    // Makes SQLite refuse writes on this connection with its read-only error, without touching
    // file permissions, so the case also works when the tests run as root.
    exec("PRAGMA query_only = ON");
    auto refused = create_collection(*db, "Not stored");
    ASSERT_FALSE(refused);
    ASSERT_TRUE(db->unusable);
    // The same error goes to two places: the caller gets it as the result, and the database keeps
    // a copy for later.
    EXPECT_EQ(*db->unusable, refused.error());
    EXPECT_EQ(app_error_display(*db->unusable), "Database error: attempt to write a readonly database");
}

TEST_F(StorageTest, SettingsAreReplacedAndMissingOrUnreadableOnesReadAsNothing) {
    EXPECT_EQ(get_setting(*db, "theme"), std::nullopt);
    ASSERT_TRUE(set_setting(*db, "theme", "dark"));
    // Setting the same key again replaces the value, as the single row below confirms. The value
    // is stored as given, capital letter included.
    ASSERT_TRUE(set_setting(*db, "theme", "Light"));
    EXPECT_EQ(get_setting(*db, "theme"), "Light");
    EXPECT_EQ(count_rows("app_settings"), 1);

    // A blob stays a blob in a text column, so the value exists but is not text. It reads the same
    // as a missing setting.
    exec("INSERT INTO app_settings (key, value) VALUES ('binary', X'3432')");
    EXPECT_EQ(get_setting(*db, "binary"), std::nullopt);
    exec("DROP TABLE app_settings");
    // Reading treats even a missing table as no value, while writing to it reports the error. A
    // caller can use its default on a failed read but learns that a change was not saved.
    EXPECT_EQ(get_setting(*db, "theme"), std::nullopt);
    auto failed = set_setting(*db, "theme", "dark");
    ASSERT_FALSE(failed);
    EXPECT_EQ(app_error_display(failed.error()), "Database error: no such table: app_settings");
}

std::filesystem::perms mode_of(const std::filesystem::path& path) {
    // Does not follow a symbolic link, and keeps only the permission bits so that they compare
    // directly with the octal values.
    return std::filesystem::symlink_status(path).permissions() & std::filesystem::perms::mask;
}

// The database holds tokens and passwords: the folders the program makes are for the user alone, and so are the
// data folder and the database's files also when an earlier run left them open to others.
TEST(DataFolder, TheFolderAndTheDatabaseFilesAreForTheOwnerAlone) {
    TempDir temp;
    // Gives the outer folder a mode the program would not choose itself, so that a later check can
    // tell whether it was changed.
    std::filesystem::permissions(temp.path, std::filesystem::perms(0755));
    ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
    const auto folder = temp.path / "tovrelund" / "client" / "data";
    const std::vector<std::filesystem::path> files{folder / "tovrelund.db", folder / "tovrelund.db-wal",
                                                   folder / "tovrelund.db-shm", folder / "tovrelund.lock"};
    // With this mask, files and folders made in the ordinary way come out as 0644 and 0755. The
    // tighter modes below must therefore come from the program and not from the environment of the
    // test run.
    const mode_t umask_before = ::umask(022);
    // The first run creates everything; the second finds the folders and files already there with
    // open permissions.
    for (int run = 0; run < 2; ++run) {
        {
            OpenedDatabase opened = open_database();
            ASSERT_TRUE(opened.is_file);
            // The write makes sure that the -wal and -shm files exist while their modes are
            // checked.
            ASSERT_TRUE(create_collection(opened.database, "Secrets inside"));
            EXPECT_EQ(mode_of(folder), std::filesystem::perms(0700)) << "run " << run;
            for (const auto& path : files) {
                ASSERT_TRUE(std::filesystem::exists(path)) << path;
                EXPECT_EQ(mode_of(path), std::filesystem::perms(0600)) << "run " << run << ": " << path;
            }
        }
        // Made by the first start; a shared folder above them would be left as it is.
        EXPECT_EQ(mode_of(temp.path / "tovrelund"), std::filesystem::perms(run == 0 ? 0700 : 0755));
        // In the first run the program made this folder and closed it to others. In the second it
        // finds 0755 and leaves it, since just the data folder itself and its files are tightened
        // again.
        EXPECT_EQ(mode_of(temp.path / "tovrelund" / "client"), std::filesystem::perms(run == 0 ? 0700 : 0755));
        EXPECT_EQ(mode_of(temp.path), std::filesystem::perms(0755));
        // As an earlier version left them: the next start closes the data folder and the files again.
        for (const auto& path : {temp.path / "tovrelund", temp.path / "tovrelund" / "client", folder}) {
            std::filesystem::permissions(path, std::filesystem::perms(0755));
        }
        { std::ofstream(folder / "tovrelund.db-wal", std::ios::app); }
        { std::ofstream(folder / "tovrelund.db-shm", std::ios::app); }
        // The -wal and -shm files were opened for appending just above, which makes them if
        // closing the database removed them. All four files then start the second run as readable
        // by others.
        for (const auto& path : files) std::filesystem::permissions(path, std::filesystem::perms(0644));
    }
    ::umask(umask_before);
}

// One running program at a time writes a data folder: while one holds it, the next opening leaves the file
// alone and says why; once it is let go, the file opens again. The hold is not passed on to programs started
// meanwhile.
TEST(OpenDatabase, ADataFolderHeldByAnotherRunningProgramIsNotOpened) {
    TempDir temp;
    ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
    const auto folder = temp.path / "tovrelund" / "client" / "data";
    // Held in an optional so that it can be closed in the middle of the test, while the others
    // stay open.
    std::optional<OpenedDatabase> first(open_database());
    ASSERT_TRUE(first->is_file);
    ASSERT_TRUE(create_collection(first->database, "First"));
    // Started while the folder is held and kept running until the end. If it inherited the hold,
    // the folder would still be in use after the first database is closed, and the third opening
    // would fail.
    test::Process child = test::spawn_process({"sleep", "30"});
    ASSERT_TRUE(child.started());

    CapturedLog log(app_target);
    OpenedDatabase second = open_database();
    EXPECT_FALSE(second.is_file);
    ASSERT_TRUE(second.failure);
    EXPECT_EQ(second.failure->problem, DatabaseFileProblem::InUse);
    // For a folder in use the place is the folder, not the database file within it.
    EXPECT_EQ(second.failure->place, folder.string());
    EXPECT_THAT(log.texts(spdlog::level::err),
                ElementsAre("Failed to initialize database: Database error: Data folder in use by another running "
                            "program: " +
                            folder.string()));
    ASSERT_TRUE(create_collection(second.database, "Second"));
    // The second database is in memory, so its collection is not visible through the first.
    EXPECT_EQ(list_collections(first->database)->size(), 1u);

    // Closing the first database is all that releases the folder; the child process is still
    // running at this point.
    first.reset();
    OpenedDatabase third = open_database();
    EXPECT_TRUE(third.is_file);
    EXPECT_EQ(list_collections(third.database)->size(), 1u);
    child.stop();
}

TEST(DataFolder, FollowsAnAbsoluteXdgDataHomeAndIgnoresARelativeOne) {
    TempDir temp;
    ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
    // The program's own folders are appended below the given one.
    EXPECT_EQ(data_folder_path(), temp.path / "tovrelund" / "client" / "data");

    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    ::setenv("HOME", temp.path.c_str(), 1);
    // A relative value is treated as if the variable were not set, so the path starts from HOME.
    // Following it would make the place of the data depend on the working directory.
    EXPECT_EQ(data_folder_path(), temp.path / ".local" / "share" / "tovrelund" / "client" / "data");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(data_folder_path(), temp.path / ".local" / "share" / "tovrelund" / "client" / "data");
}

TEST(OpenDatabase, AFileInTheWayOfTheDataFolderGivesTheInMemoryDatabase) {
    TempDir temp;
    ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
    { std::ofstream(temp.path / "tovrelund") << "not a folder"; }

    // Capturing has to begin before the opening, which is when the error is logged.
    CapturedLog log(app_target);
    OpenedDatabase opened = open_database();
    EXPECT_FALSE(opened.is_file);
    auto errors = log.texts(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    // Just the start is compared, since the rest is the reason given by the system.
    EXPECT_THAT(errors[0], StartsWith("Failed to initialize database: IO error: Failed to create data directory: "));
    // The obstacle is not removed or overwritten to make room for the folder.
    EXPECT_EQ(file_bytes(temp.path / "tovrelund"), "not a folder");

    auto collections = create_collection(opened.database, "In memory");
    ASSERT_TRUE(collections);
    EXPECT_EQ(collections->size(), 1u);
}

TEST(OpenDatabase, AFileOfRandomBytesIsLeftUntouchedAndMemoryIsUsed) {
    TempDir temp;
    ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
    const auto folder = temp.path / "tovrelund" / "client" / "data";
    std::filesystem::create_directories(folder);
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
    { std::ofstream(folder / "tovrelund.db", std::ios::binary) << garbage; }

    CapturedLog log(app_target);
    OpenedDatabase opened = open_database();
    EXPECT_FALSE(opened.is_file);
    auto errors = log.texts(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Failed to initialize database: Database error: Failed to set pragmas: file is not a database");
    EXPECT_EQ(file_bytes(folder / "tovrelund.db"), garbage);
    EXPECT_TRUE(create_collection(opened.database, "Still works"));
    // Compared again after a write, which must have gone to memory.
    EXPECT_EQ(file_bytes(folder / "tovrelund.db"), garbage);

    // A later start tries the file again and still leaves it alone.
    OpenedDatabase again = open_database();
    EXPECT_FALSE(again.is_file);
    EXPECT_EQ(file_bytes(folder / "tovrelund.db"), garbage);
}

TEST(OpenDatabase, AReadOnlyDataHomeGivesTheInMemoryDatabase) {
    TempDir temp;
    // Readable and searchable but not writable, so the child can look inside and yet cannot create
    // the data folder.
    std::filesystem::permissions(temp.path, std::filesystem::perms(0555));
    // Assertions made in a child would not reach the parent's test result, so the body reports by
    // number: 1 the file was opened, 2 not exactly one error, 3 another message, 4 the database in
    // memory refused a write. The environment variable is set in the child alone.
    const int code = run_unprivileged([&] {
        ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
        CapturedLog log(app_target);
        OpenedDatabase opened = open_database();
        if (opened.is_file) return 1;
        auto errors = log.texts(spdlog::level::err);
        if (errors.size() != 1) return 2;
        if (errors[0].rfind("Failed to initialize database: IO error: Failed to create data directory: Permission "
                            "denied",
                            0) != 0) {
            return 3;
        }
        return create_collection(opened.database, "x") ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
    // Checked by the parent, which sees the real folder: the failed attempt left no part of the
    // path behind.
    EXPECT_FALSE(std::filesystem::exists(temp.path / "tovrelund"));
}

// The folder is read-only; the file itself read-only or writable.
class ReadOnlyDataFolder : public ::testing::TestWithParam<std::filesystem::perms> {};

TEST_P(ReadOnlyDataFolder, KeepsItsDatabaseFileUnchangedAndMemoryIsUsed) {
    TempDir temp;
    ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
    const auto folder = temp.path / "tovrelund" / "client" / "data";
    {
        OpenedDatabase opened = open_database();
        ASSERT_TRUE(opened.is_file);
        ASSERT_TRUE(create_collection(opened.database, "Precious"));
    }
    // Read after the scope above has closed the database, so that the new collection is in the
    // main file and not still in the write-ahead log.
    const std::string before = file_bytes(folder / "tovrelund.db");
    // Lets the unprivileged child pass through the outer folder whatever mode it was made with.
    std::filesystem::permissions(temp.path, std::filesystem::perms(0755));
    // Goes up from the data folder and stops before the temporary one, so "data", "client" and
    // "tovrelund" become read-only.
    for (auto p = folder; p != temp.path; p = p.parent_path()) {
        std::filesystem::permissions(p, std::filesystem::perms(0555));
    }
    // Even with 0666 the database is not usable in the normal way, because SQLite needs to create
    // its -wal and -shm files beside it and the folder forbids that.
    std::filesystem::permissions(folder / "tovrelund.db", GetParam());

    const int code = run_unprivileged([&] {
        CapturedLog log(app_target);
        OpenedDatabase opened = open_database();
        if (opened.is_file) return 1;
        auto errors = log.texts(spdlog::level::err);
        // Pins one error of the database kind, unlike the IO error that a folder which cannot be
        // created gives.
        if (errors.size() != 1 || errors[0].rfind("Failed to initialize database: Database error: ", 0) != 0) return 2;
        // Told as what it is: the folder cannot be written.
        if (!opened.failure || opened.failure->problem != DatabaseFileProblem::ReadOnlyFolder) return 3;
        // Here the place is the database file, although the problem lies with its folder. A folder
        // in use is reported with the folder's path instead.
        if (opened.failure->place != (folder / "tovrelund.db").string()) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(file_bytes(folder / "tovrelund.db"), before);
    // The database and the folder's lock, made by the first start; nothing new.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is read in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("tovrelund.db", "tovrelund.lock"));
}

INSTANTIATE_TEST_SUITE_P(FileModes, ReadOnlyDataFolder,
                         ::testing::Values(std::filesystem::perms(0444), std::filesystem::perms(0666)),
                         [](const auto& info) {
                             return info.param == std::filesystem::perms(0444) ? "ReadOnlyFile" : "WritableFile";
                         });

TEST(OpenDatabase, TheInMemoryDatabaseEnforcesForeignKeys) {
    Database memory = open_memory_database();
    // This connection is opened by another function than the file's, so the per-connection setting
    // needs its own check.
    EXPECT_EQ(pragma_text(memory, "foreign_keys"), "1");
    auto collections = create_collection(memory, "C");
    ASSERT_TRUE(collections);
    const std::int32_t collection = collections->front().id;
    auto folder = insert_folder(memory, collection, "F", std::nullopt);
    ASSERT_TRUE(folder);
    auto nested = insert_folder(memory, collection, "Nested", folder->id);
    ASSERT_TRUE(nested);
    // The request sits two levels down, so it is reached only if the delete goes through nested
    // folders.
    ASSERT_TRUE(insert_request(memory, NewSavedRequest{.collection_id = collection, .folder_id = nested->id,
                                                       .name = "R", .method = "GET", .url = "http://x/"}));

    ASSERT_TRUE(delete_collection(memory, collection));
    EXPECT_EQ(list_folders(memory, collection)->size(), 0u);
    // Counts with a statement of its own, because this test has no fixture and the database is a
    // local one.
    SQLite::Statement requests(memory.connection, "SELECT COUNT(*) FROM collection_requests");
    requests.executeStep();
    EXPECT_EQ(requests.getColumn(0).getInt(), 0);
}

}  // namespace
}  // namespace brimlet::test
