// The method of a pasted curl command line reads as the method it names: the picker shows it upper-cased, and so
// it goes on the wire and into the history file.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "support/capture_server.hpp"
#include "support/temp_dir.hpp"

namespace brimlet {
namespace {

struct CustomMethod : test::HostFixture {
    test::TempDir data;

    std::vector<std::string> history_methods() {
        SQLite::Database file((data.path / std::string(database_file_name)).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(file, "SELECT method FROM request_history ORDER BY id");
        std::vector<std::string> methods;
        while (query.executeStep()) methods.push_back(query.getColumn(0).getString());
        return methods;
    }
    // What the picker shows: the chosen item, or the placeholder that stands for a method outside the list.
    std::string picked_method() {
        auto* picker = shown<QComboBox>("methodPicker");
        return (picker->currentIndex() >= 0 ? picker->currentText() : picker->placeholderText()).toStdString();
    }
};

TEST_F(CustomMethod, APastedMethodIsUpperCased) {
    test::CaptureServer server;
    start(test::boot_on_file(data.path, secrets.store));
    struct Case {
        const char* typed;
        const char* sent;
    };
    std::vector<std::string> recorded;
    for (const Case& c : {Case{"put", "PUT"}, Case{"Patch", "PATCH"}, Case{"purge", "PURGE"}, Case{"PURGE", "PURGE"}}) {
        SCOPED_TRACE(c.typed);
        const std::size_t before = server.requests().size();
        ASSERT_TRUE(test::paste_into(shown<QLineEdit>("urlInput"),
                                     QStringLiteral("curl -X %1 '%2'").arg(QString::fromLatin1(c.typed),
                                                                           QString::fromStdString(server.url("/u")))));
        EXPECT_EQ(picked_method(), c.sent);
        ASSERT_TRUE(test::click(shown<QPushButton>("sendButton")));
        ASSERT_TRUE(test::wait_for([&] { return server.requests().size() > before; }));
        EXPECT_EQ(server.requests().back().method, c.sent);
        EXPECT_EQ(server.requests().back().target, "/u");
        recorded.push_back(c.sent);
        ASSERT_TRUE(test::wait_for([&] { return history_methods().size() == recorded.size(); }));
        EXPECT_EQ(history_methods(), recorded);
    }
}

}  // namespace
}  // namespace brimlet
