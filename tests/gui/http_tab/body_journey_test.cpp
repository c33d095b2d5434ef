// The Body tab as a user drives it: every body type and content type picked through the pickers' popups, rows
// added, filled and removed, and what a server on loopback receives for each.
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>

#include "gui/gui_fixture.hpp"
#include "gui/real_input.hpp"
#include "support/http_server.hpp"

namespace brimlet::test {
namespace {

// The server answers on a thread of its own while the test runs the window's events, so what the
// handler writes and the test reads (received, content_type and body) is guarded by the mutex.
struct BodyJourney : HostFixture {
    LoopbackHttpServer server;
    std::mutex mutex;
    bool received = false;
    std::string content_type;
    std::string body;

    void SetUp() override {
        HostFixture::SetUp();
        // The pattern takes a POST to any path, and the route is in place before the server
        // starts.
        server.server().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            received = true;
            content_type = request.get_header_value("Content-Type");
            // The server takes a multipart body apart into its parts.
            body = request.body;
            // Adds each part as name=content; behind the plain body, so one string serves all body
            // types. A single part "note" with "hello" gives "note=hello;".
            for (const auto& [name, part] : request.files) body += name + "=" + part.content + ";";
            response.set_content("{}", "application/json");
        });
        server.start();
        start();
        // The route above only answers POST, so the method has to be picked before anything is
        // sent.
        ASSERT_TRUE(choose(find<QComboBox>("methodPicker"), QStringLiteral("POST")));
        ASSERT_TRUE(type_into(find<QLineEdit>("urlInput"), QString::fromStdString(server.url("/echo"))));
        auto* tabs = find<QTabBar>("requestTabs");
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QStringLiteral("Body")) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        settle_events();
        // Also catches a missing Body tab: the loop would then click nothing, and the picker would
        // not be on screen.
        ASSERT_TRUE(find<QWidget>("bodyModePicker")->isVisible());
    }

    // The stack is reached through the text page, since a QStackedWidget is the parent of its
    // pages. This works whichever page is current.
    QWidget* shown_page() {
        auto* text_page = find<QWidget>("textBodyPage");
        return qobject_cast<QStackedWidget*>(text_page->parentWidget())->currentWidget();
    }
    // Sends and waits for the server to have it; gives what it received.
    std::pair<std::string, std::string> send() {
        {
            // The inner block frees the mutex before the click. Held any longer, it would block
            // the handler, and the wait below takes the same mutex on this thread.
            std::lock_guard lock(mutex);
            received = false;
        }
        EXPECT_TRUE(click(find<QWidget>("sendButton")));
        EXPECT_TRUE(wait_for([&] {
            std::lock_guard lock(mutex);
            return received;
        }, std::chrono::seconds(20)));
        // The answer on screen too: until then the button is Cancel.
        EXPECT_TRUE(wait_for([&] { return host->state().tabs[0].response_pane.response != nullptr; }));
        // The pair is copied out while the lock is held, so a later request can't change what the
        // caller compares.
        std::lock_guard lock(mutex);
        return {content_type, body};
    }
    // findChildren also gives widgets that are hidden, so only those on screen count as rows.
    // Tests call this again after each change instead of keeping the list.
    QList<QWidget*> rows(const char* name) {
        QList<QWidget*> shown;
        for (QWidget* row : host->window().findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (row->isVisible()) shown << row;
        }
        return shown;
    }
};

TEST_F(BodyJourney, EveryContentTypeOfATextBody) {
    auto* editor = find<QPlainTextEdit>("bodyEditor");
    ASSERT_TRUE(click(editor));
    // Typed once and kept for all four types. The text isn't valid JSON, yet it has to go out
    // unchanged as application/json too: the type sets the header and leaves the body alone.
    QTest::keyClicks(editor, "<a>1</a>");
    settle_events();
    const std::pair<const char*, const char*> cases[] = {
        {"XML", "application/xml"}, {"HTML", "text/html"}, {"Text", "text/plain"}, {"JSON", "application/json"}};
    for (const auto& [label, sent_type] : cases) {
        ASSERT_TRUE(choose(find<QComboBox>("bodyTypePicker"), QString::fromLatin1(label))) << label;
        EXPECT_EQ(find<QComboBox>("bodyTypePicker")->currentText(), QString::fromLatin1(label));
        EXPECT_EQ(shown_page()->objectName(), QStringLiteral("textBodyPage"));
        const auto [type, received] = send();
        EXPECT_EQ(type, sent_type) << label;
        EXPECT_EQ(received, "<a>1</a>") << label;
    }
}

TEST_F(BodyJourney, ALargeBodyTypedPastedAndUndoneGoesOutExactly) {
    std::string big = "{\"caf\u00e9\": [\n";
    while (big.size() < 1'000'000) big += "  {\"id\": 12345, \"name\": \"item\"},\n";
    big += "  {}\n]}";
    auto* editor = find<QPlainTextEdit>("bodyEditor");
    ASSERT_TRUE(paste_into(editor, QString::fromStdString(big)));
    press_key(editor, Qt::Key_End, Qt::ControlModifier);
    // A character off the keyboard's keys arrives as the platform delivers it: a key event with its text.
    QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString::fromUtf8("\u00fc"), Qt::NoModifier);
    QTest::keyClicks(editor, "!");
    press_key(editor, Qt::Key_Home, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("pasted\n"));
    press_key(editor, Qt::Key_V, Qt::ControlModifier);
    // Undo has to take back the whole paste and nothing else, so "pasted" is missing from the
    // expected text while the characters typed at the end remain.
    press_key(editor, Qt::Key_Z, Qt::ControlModifier);
    press_key(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(editor, "x");
    settle_events();

    const std::string expected = "x" + big + "\u00fc!";
    // Compared without printing a megabyte on failure.
    const std::string& held = host->state().tabs[0].document.body.body_editor.text;
    // The sizes come first because they print as plain numbers. The state and the request are
    // checked apart, which tells a fault in the editor's upkeep from one in sending.
    EXPECT_EQ(held.size(), expected.size());
    EXPECT_TRUE(held == expected);
    const auto [type, received] = send();
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

TEST_F(BodyJourney, FormAndMultipartRowsAddedFilledAndRemoved) {
    ASSERT_TRUE(choose(find<QComboBox>("bodyModePicker"), QStringLiteral("Form URL-Encoded")));
    EXPECT_EQ(shown_page()->objectName(), QStringLiteral("formPage"));
    auto* add = shown_page()->findChild<QWidget*>(QStringLiteral("addFieldButton"));
    // One row is there to fill from the start.
    ASSERT_TRUE(click(add));
    ASSERT_TRUE(wait_for([&] { return rows("formRow").size() == 2; })) << rows("formRow").size();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(type_into(rows("formRow")[i]->findChild<QLineEdit*>(QStringLiteral("formKey")), QStringLiteral("k%1").arg(i)));
        ASSERT_TRUE(type_into(rows("formRow")[i]->findChild<QLineEdit*>(QStringLiteral("formValue")), QStringLiteral("a b&%1").arg(i)));
    }
    // The value "a b&0" goes out as a%20b%260: %20 for the space, %26 for the ampersand, then the
    // 0. Left as it is, the ampersand would end the pair early.
    EXPECT_EQ(send(), (std::pair<std::string, std::string>{"application/x-www-form-urlencoded", "k0=a%20b%260&k1=a%20b%261"}));
    // The first row's remove button: the other row stays with what was typed into it.
    ASSERT_TRUE(click(rows("formRow")[0]->findChild<QWidget*>(QStringLiteral("removeFieldButton"))));
    ASSERT_TRUE(wait_for([&] { return rows("formRow").size() == 1; }));
    EXPECT_EQ(rows("formRow")[0]->findChild<QLineEdit*>(QStringLiteral("formKey"))->text(), QStringLiteral("k1"));

    ASSERT_TRUE(choose(find<QComboBox>("bodyModePicker"), QStringLiteral("Multipart/Form-Data")));
    EXPECT_EQ(shown_page()->objectName(), QStringLiteral("multipartPage"));
    ASSERT_TRUE(click(shown_page()->findChild<QWidget*>(QStringLiteral("addFieldButton"))));
    ASSERT_TRUE(wait_for([&] { return rows("multipartRow").size() == 2; }));
    // The first row stays empty on purpose. This pointer is used until the row is removed, so
    // changing the kind has to keep the row's widget.
    QWidget* row = rows("multipartRow")[1];
    ASSERT_TRUE(type_into(row->findChild<QLineEdit*>(QStringLiteral("multipartName")), QStringLiteral("note")));
    // A file part shows the path and Browse instead of the value; back to text, an empty value (not the path).
    ASSERT_TRUE(type_into(row->findChild<QLineEdit*>(QStringLiteral("multipartValue")), QStringLiteral("/tmp/x")));
    ASSERT_TRUE(choose(row->findChild<QComboBox*>(QStringLiteral("multipartKind")), QStringLiteral("File")));
    EXPECT_TRUE(wait_for([&] { return row->findChild<QWidget*>(QStringLiteral("browseButton"))->isVisible(); }));
    EXPECT_FALSE(row->findChild<QLineEdit*>(QStringLiteral("multipartValue"))->isVisible());
    EXPECT_EQ(row->findChild<QLineEdit*>(QStringLiteral("multipartPath"))->text(), QStringLiteral("/tmp/x"));
    ASSERT_TRUE(choose(row->findChild<QComboBox*>(QStringLiteral("multipartKind")), QStringLiteral("Text")));
    EXPECT_TRUE(wait_for([&] { return row->findChild<QLineEdit*>(QStringLiteral("multipartValue"))->isVisible(); }));
    EXPECT_EQ(row->findChild<QLineEdit*>(QStringLiteral("multipartValue"))->text(), QString());
    ASSERT_TRUE(type_into(row->findChild<QLineEdit*>(QStringLiteral("multipartValue")), QStringLiteral("hello")));
    const auto [type, received] = send();
    // The boundary is chosen for the request, so only the text before it can be compared.
    EXPECT_TRUE(type.starts_with("multipart/form-data; boundary=")) << type;
    // Only the named part arrives; had the empty first row been sent too, another "=;" would stand
    // in the string.
    EXPECT_EQ(received, "note=hello;");
    ASSERT_TRUE(click(row->findChild<QWidget*>(QStringLiteral("removeFieldButton"))));
    EXPECT_TRUE(wait_for([&] { return rows("multipartRow").size() == 1; }));

    // Back to text: the page and the picker agree.
    ASSERT_TRUE(choose(find<QComboBox>("bodyModePicker"), QStringLiteral("Text")));
    EXPECT_EQ(shown_page()->objectName(), QStringLiteral("textBodyPage"));
}

}  // namespace
}  // namespace brimlet::test
