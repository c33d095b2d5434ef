// Bodies that come from files, through the real window: curl command lines pasted into the URL field whose data
// or form parts name files, the Binary File body picked and typed, and what a server on loopback receives.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "gui/gui_fixture.hpp"
#include "gui/real_input.hpp"
#include "storage/database.hpp"
#include "support/capture_server.hpp"
#include "support/certificates.hpp"
#include "support/temp_dir.hpp"
#include "util/ascii.hpp"

namespace brimlet::test {
namespace {

// Puts file-backed request bodies into a running window and checks what a capturing server
// receives against the bytes written to disk. The tests create their inputs with file(), fill in
// the request by pasting or typing, and call send(), which clicks the button and hands back the
// newest captured request. Widgets and application state are checked next to the wire, and the
// form test also reads the stored history row. Requests pile up in the server within a test, so
// arrival is judged by a count taken before the click.
struct FileBodies : HostFixture {
    TempDir data;
    TempDir files;
    CaptureServer server;

    void SetUp() override {
        HostFixture::SetUp();
        // The form test later opens the database file under data.path with its own connection, so
        // the app has to be started on that directory.
        start(boot_on_file(data.path, secrets.store));
    }

    // Gives the path as a string ready to go into a command. The data tests insert it unquoted, so
    // a name with a space in it would split into two arguments.
    std::string file(const std::string& name, const std::string& bytes) {
        write_text_file(files.path / name, bytes);
        return (files.path / name).string();
    }
    const HttpRequestView& tab() { return host->state().tabs[host->state().active_tab]; }
    ::testing::AssertionResult paste_command(const std::string& command) {
        return paste_into(find<QLineEdit>("urlInput"), QString::fromStdString(command));
    }
    // Sends and gives what the server received.
    CapturedRequest send() {
        const std::size_t before = server.requests().size();
        // EXPECT and not ASSERT, since a gtest ASSERT can only return from a void function. If
        // nothing arrives, the caller gets an empty CapturedRequest and its comparisons fail,
        // where back() on an empty list would be undefined.
        EXPECT_TRUE(click(find<QWidget>("sendButton")));
        EXPECT_TRUE(wait_for([&] { return server.requests().size() > before; }, std::chrono::seconds(20)));
        EXPECT_TRUE(wait_for([&] { return tab().response_pane.response != nullptr; }));
        return server.requests().size() > before ? server.requests().back() : CapturedRequest{};
    }
    std::vector<std::string> toast_texts() {
        std::vector<std::string> texts;
        for (const auto& toast : host->state().toasts.items) texts.push_back(toast.text);
        return texts;
    }
    static std::string header(const CapturedRequest& request, std::string_view name) {
        for (const auto& [key, value] : request.headers) {
            if (ascii_iequals(key, name)) return value;
        }
        return "<none>";
    }
};

TEST_F(FileBodies, PastedCurlDataFromAFileIsSentAsCurlSendsIt) {
    const std::string json = file("body.json", "{\r\n  \"a\": 1,\r\n  \"b\": \"x\"\n}\n");
    // The length is given because of the zero byte: built from the bare literal, the string would
    // stop after 11 bytes. 0xFF and 0xFE cannot occur in UTF-8, so a detour through text would
    // change the body.
    const std::string blob_bytes("line\r\nnext\n\0\xFF\xFE end\n", 18);
    const std::string blob = file("blob.bin", blob_bytes);
    struct Case {
        std::string command;
        std::string method;
        std::string body;
        // True where the body stays a reference to the file, false where the file's text is put
        // into the editor.
        bool binary;
    };
    const Case cases[] = {
        // -d reads the file as text and drops its carriage returns and line feeds.
        {"curl -d @" + json + " " + server.url("/data"), "POST", "{  \"a\": 1,  \"b\": \"x\"}", false},
        {"curl --data-binary @" + blob + " " + server.url("/binary"), "POST", blob_bytes, true},
        {"curl -X PUT --data-binary @" + json + " " + server.url("/put"), "PUT",
         "{\r\n  \"a\": 1,\r\n  \"b\": \"x\"\n}\n", true},
        {"curl -T " + blob + " " + server.url("/upload/"), "PUT", blob_bytes, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(paste_command(c.command)) << c.command;
        // The file is read once the command is in.
        ASSERT_TRUE(wait_for([&] {
            const RequestBody& body = tab().document.body;
            return c.binary ? body.body_mode == BodyMode::Binary : body.body_editor.text == c.body;
        })) << c.command;
        if (c.binary) {
            EXPECT_EQ(find<QComboBox>("bodyModePicker")->currentText(), QStringLiteral("Binary File"));
            EXPECT_TRUE(find<QLineEdit>("binaryFilePath")->text().endsWith(QStringLiteral(".bin")) ||
                        find<QLineEdit>("binaryFilePath")->text().endsWith(QStringLiteral(".json")));
        } else {
            EXPECT_EQ(find<QPlainTextEdit>("bodyEditor")->toPlainText().toStdString(), c.body);
        }
        const CapturedRequest received = send();
        EXPECT_EQ(received.method, c.method) << c.command;
        EXPECT_EQ(received.body, c.body) << c.command;
        // Counts the bytes after curl's own treatment: the 27-byte JSON file loses two carriage
        // returns and four line feeds under -d and goes out as 21, but stays 27 under
        // --data-binary.
        EXPECT_EQ(header(received, "Content-Length"), std::to_string(c.body.size())) << c.command;
    }
    for (const std::string& text : toast_texts()) EXPECT_FALSE(text.starts_with("Cannot read file")) << text;
}

TEST_F(FileBodies, AFileThatCannotBeReadIsNamedAndTheLiteralTextIsSent) {
    const std::string missing = (files.path / "missing.json").string();
    for (const std::string option : {"-d", "--data-binary"}) {
        // Toasts from the first round can still be listed in the second, so the wait below looks
        // for growth past this count.
        const std::size_t toasts_before = host->state().toasts.items.size();
        ASSERT_TRUE(paste_command("curl " + option + " @" + missing + " " + server.url("/data")));
        ASSERT_TRUE(wait_for([&] { return host->state().toasts.items.size() > toasts_before; })) << option;
        // The reason after the colon is the POSIX wording for ENOENT.
        EXPECT_EQ(host->state().toasts.items.back().text,
                  "Cannot read file " + missing + ": No such file or directory") << option;
        EXPECT_EQ(host->state().toasts.items.back().kind, ToastKind::Error);
        // Even --data-binary ends up in Text mode here, because the body is now the literal @path
        // and no longer a file.
        EXPECT_EQ(find<QComboBox>("bodyModePicker")->currentText(), QStringLiteral("Text"));
        // What curl was given stays the body, as written.
        const CapturedRequest received = send();
        EXPECT_EQ(received.method, "POST");
        EXPECT_EQ(received.body, "@" + missing) << option;
    }
}

TEST_F(FileBodies, PastedFormFilePartsCarryTheirTypesOnTheWireAndInTheHistory) {
    // Three ways to a part's type: pic names none and still goes out as image/png, tbl states
    // text/csv despite its .bin name, and raw falls back to application/octet-stream.
    const std::string photo = file("photo.png", std::string("\x89PNG\r\n\x1A\n", 8));
    const std::string table = file("table.bin", "a,b\n1,2\n");
    const std::string raw = file("raw.xyz", "raw");
    // The single quotes matter for tbl: in a shell an unquoted semicolon ends the command, and
    // ;type=text/csv belongs to the argument.
    ASSERT_TRUE(paste_command("curl -F 'pic=@" + photo + "' -F 'tbl=@" + table + ";type=text/csv' -F 'raw=@" + raw +
                              "' -F 'note=hi' " + server.url("/form")));
    ASSERT_EQ(find<QComboBox>("bodyModePicker")->currentText(), QStringLiteral("Multipart/Form-Data"));
    const std::size_t listed = host->state().history_panel.entries.size();
    const CapturedRequest received = send();
    EXPECT_TRUE(header(received, "Content-Type").starts_with("multipart/form-data; boundary="));
    // Parts are looked up one by one because the boundary between them is not known beforehand.
    // The note fragment runs from its name straight to the blank line, so it also shows that a
    // plain field carries no Content-Type.
    for (const std::string& part : {
             "name=\"pic\"; filename=\"photo.png\"\r\nContent-Type: image/png\r\n\r\n" + std::string("\x89PNG\r\n\x1A\n", 8),
             std::string("name=\"tbl\"; filename=\"table.bin\"\r\nContent-Type: text/csv\r\n\r\na,b\n1,2\n"),
             std::string("name=\"raw\"; filename=\"raw.xyz\"\r\nContent-Type: application/octet-stream\r\n\r\nraw"),
             std::string("name=\"note\"\r\n\r\nhi\r\n"),
         }) {
        EXPECT_NE(received.body.find(part), std::string::npos) << part << "\nin\n" << received.body;
    }

    // The given type is kept with the exchange in the database file, once the history has it.
    ASSERT_TRUE(wait_for([&] { return host->state().history_panel.entries.size() > listed; }));
    SQLite::Database db((data.path / std::string(database_file_name)).string(), SQLite::OPEN_READONLY);
    SQLite::Statement row(db, "SELECT request_data FROM request_history ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(row.executeStep());
    const std::string stored = row.getColumn(0).getString();
    // filename is null because the command gave none, although the wire carried table.bin: that
    // name is taken from the path when sending.
    EXPECT_NE(stored.find(R"("path":")" + table + R"(","filename":null,"content_type":"text/csv")"), std::string::npos)
        << stored;
    // A type that was worked out and not given must stay out of the history, so photo has no
    // content_type key although image/png was sent.
    EXPECT_EQ(stored.find(R"("path":")" + photo + R"(","filename":null,"content_type")"), std::string::npos) << stored;
}

TEST_F(FileBodies, ABinaryFileBodyPickedAndTyped) {
    // Without the length this would be an empty string, as the first byte is zero.
    const std::string blob_bytes("\0\1\2 bytes\r\n", 11);
    const std::string blob = file("typed.bin", blob_bytes);
    ASSERT_TRUE(choose(find<QComboBox>("methodPicker"), QStringLiteral("POST")));
    ASSERT_TRUE(type_into(find<QLineEdit>("urlInput"), QString::fromStdString(server.url("/typed"))));
    ASSERT_TRUE(choose(find<QComboBox>("bodyModePicker"), QStringLiteral("Binary File")));
    ASSERT_TRUE(type_into(find<QLineEdit>("binaryFilePath"), QString::fromStdString(blob)));
    const CapturedRequest received = send();
    EXPECT_EQ(received.body, blob_bytes);
    EXPECT_EQ(header(received, "Content-Type"), "<none>");

    // A file that is gone fails the send, naming it; nothing reaches the server.
    const std::string gone = (files.path / "gone.bin").string();
    ASSERT_TRUE(type_into(find<QLineEdit>("binaryFilePath"), QString::fromStdString(gone)));
    const std::size_t before = server.requests().size();
    ASSERT_TRUE(click(find<QWidget>("sendButton")));
    ASSERT_TRUE(wait_for([&] { return std::holds_alternative<request_status::Error>(tab().response_pane.status); }));
    // Unlike a pasted command, which falls back to its literal text, an unreadable path in Binary
    // mode stops the request.
    EXPECT_NE(toast_texts().back().find("Cannot read file " + gone + ": No such file or directory"), std::string::npos)
        << toast_texts().back();
    EXPECT_EQ(server.requests().size(), before);
}

}  // namespace
}  // namespace brimlet::test
