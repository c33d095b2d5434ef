// .env files through the environment manager, as a user loads and exports them.

#include <fstream>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "storage/environments.hpp"
#include "support/capture_server.hpp"
#include "support/certificates.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

using test::click;

struct EnvFileWindow : test::HostFixture {
    test::TempDir folder;
    int dialogs_opened = 0;

    // Boots with one stored environment "dev" holding the variables, and file dialogs that answer `path`.
    void start_with(const StoredPairs& variables, std::optional<std::string> path) {
        BootedApp app = test::boot_on_file(folder.path / "data", secrets.store);
        auto id = insert_environment(app.services.db, "dev");
        ASSERT_TRUE(id);
        ASSERT_TRUE(update_environment(app.services.db, static_cast<std::int32_t>(*id), "dev", variables, std::nullopt,
                                       {}));
        auto listed = list_environments(app.services.db);
        ASSERT_TRUE(listed);
        app.state.environments = *listed;
        app.state.environment_editor.environments = *listed;
        auto answer = [this, path](DialogAnswer reply) {
            ++dialogs_opened;
            reply(path);
        };
        app.services.platform.file_dialogs.open_file = [answer](std::vector<FileFilter>,
                                                                DialogAnswer reply) { answer(reply); };
        app.services.platform.file_dialogs.save_file = [answer](std::vector<FileFilter>, std::string,
                                                                DialogAnswer reply) {
            answer(reply);
        };
        start(std::move(app));
        ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
        ASSERT_TRUE(test::choose(find<QComboBox>("editedEnvironmentPickList"), 0));
    }
    // The texts of the shown fields of one column of the variable table.
    std::vector<std::string> shown_column(const char* field) {
        std::vector<std::string> texts;
        auto* manager = host->window().environment_manager();
        for (auto* input : manager->findChildren<QLineEdit*>(QString::fromLatin1(field))) {
            if (input->isVisible()) texts.push_back(input->text().toStdString());
        }
        return texts;
    }
    std::vector<std::string> shown_keys() { return shown_column("keyInput"); }
    std::vector<std::string> shown_values() { return shown_column("valueInput"); }
    // The variables column of "dev" as the database file holds it.
    std::string stored_variables() {
        SQLite::Database db((folder.path / "data" / database_file_name).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT variables FROM environments WHERE name = 'dev'");
        return query.executeStep() ? query.getColumn(0).getString() : std::string();
    }
    std::string last_toast() {
        const auto& items = host->state().toasts.items;
        return items.empty() ? std::string() : items.back().text;
    }
};

// A file that starts with a byte-order mark: its first key is usable in a request like any other.
TEST_F(EnvFileWindow, AFileWithAByteOrderMarkLoadsItsFirstKeyWhole) {
    test::CaptureServer server;
    const auto path = folder.path / "dev.env";
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" "baseUrl=" << server.url("") << "\nlimit=5\n";
    start_with({}, path.string());

    ASSERT_TRUE(click(find<QPushButton>("loadEnvButton")));
    ASSERT_TRUE(test::wait_for([&] { return shown_keys().size() == 2; }));
    EXPECT_EQ(shown_keys(), (std::vector<std::string>{"baseUrl", "limit"}));
    ASSERT_TRUE(click(find<QPushButton>("saveEnvironmentButton")));
    ASSERT_TRUE(click(find<QPushButton>("closeEnvironmentManagerButton")));

    ASSERT_TRUE(test::choose(find<QComboBox>("environmentPickList"), 0));
    QLineEdit* url = nullptr;
    for (auto* input : host->window().findChildren<QLineEdit*>(QStringLiteral("urlInput"))) {
        if (input->isVisible()) url = input;
    }
    ASSERT_TRUE(test::type_into(url, QStringLiteral("{{baseUrl}}/items?limit={{limit}}")));
    test::press_key(url, Qt::Key_Return);
    ASSERT_TRUE(test::wait_for([&] { return !server.requests().empty(); })) << last_toast();
    EXPECT_EQ(server.requests()[0].target, "/items?limit=5");
}

// A key that a .env file cannot hold as itself is named, and no file is written.
TEST_F(EnvFileWindow, ExportRefusesAKeyThatWouldNotReadBack) {
    const auto path = folder.path / "out.env";
    start_with({{"A", "1"}, {"export TOKEN", "x"}}, path.string());
    ASSERT_TRUE(click(find<QPushButton>("exportEnvButton")));
    EXPECT_EQ(last_toast(), "Cannot export .env: the key \"export TOKEN\" would not read back as written");
    EXPECT_EQ(host->state().toasts.items.back().kind, ToastKind::Error);
    EXPECT_EQ(dialogs_opened, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Quotes in a .env file are part of the value: loaded, saved and exported as written.
TEST_F(EnvFileWindow, QuotedValuesKeepTheirQuotes) {
    const auto path = folder.path / "quoted.env";
    std::ofstream(path, std::ios::binary) << "Q=\"quoted\"\nS='single'\nP=plain\n";
    start_with({}, path.string());

    ASSERT_TRUE(click(find<QPushButton>("loadEnvButton")));
    ASSERT_TRUE(test::wait_for([&] { return shown_keys().size() == 3; }));
    EXPECT_EQ(shown_values(), (std::vector<std::string>{"\"quoted\"", "'single'", "plain"}));
    ASSERT_TRUE(click(find<QPushButton>("saveEnvironmentButton")));
    EXPECT_EQ(stored_variables(), R"([["Q","\"quoted\""],["S","'single'"],["P","plain"]])");

    // Exported, the file holds them as they are, and reads back to the same rows.
    const auto out = folder.path / "quoted.env";
    std::filesystem::remove(out);
    ASSERT_TRUE(click(find<QPushButton>("exportEnvButton")));
    ASSERT_TRUE(test::wait_for([&] { return std::filesystem::exists(out); })) << last_toast();
    ASSERT_TRUE(test::wait_for([&] { return last_toast().starts_with("Exported .env file"); })) << last_toast();
    EXPECT_EQ(test::read_text_file(out), "# Environment: dev\n\nQ=\"quoted\"\nS='single'\nP=plain\n");
}

// A value that a .env file cannot hold as itself (a line break would start a line of its own) is named, and no
// file is written.
TEST_F(EnvFileWindow, ExportRefusesAValueThatWouldNotReadBack) {
    const auto path = folder.path / "out.env";
    start_with({{"A", "1"}, {"NOTE", "one\nB=two"}}, path.string());
    ASSERT_TRUE(click(find<QPushButton>("exportEnvButton")));
    EXPECT_EQ(last_toast(), "Cannot export .env: the value of \"NOTE\" would not read back as written");
    EXPECT_EQ(dialogs_opened, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace brimlet
