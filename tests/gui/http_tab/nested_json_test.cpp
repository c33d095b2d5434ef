// A small JSON answer nested deeply, on the real window: its beginning is on screen with the viewer's notice as soon
// as it arrives, at the cost of that beginning.
#include <QLabel>
#include <QLineEdit>

#include "gui/gui_fixture.hpp"
#include "gui/kit/code_editor.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/real_input.hpp"
#include "support/http_server.hpp"
#include "support/peak_memory.hpp"

namespace brimlet {
namespace {

// Serves thousands of nested empty arrays from loopback, sends the request through the window and
// checks both the shown text and the memory it took. The handler is registered before the server
// starts, and the app is started after that.
struct NestedJsonAnswer : test::HostFixture {
    static constexpr std::size_t depth = 24'000;
    test::LoopbackHttpServer server;

    void SetUp() override {
        HostFixture::SetUp();
        server.server().Get("/nested", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(depth, '[') + std::string(depth, ']'), "application/json");
        });
        server.start();
        start();
        host->window().resize(1024, 768);
    }

    // More than one editor can carry this name, so the visible one is taken. Null means none is on
    // screen yet, which the wait in the test allows for by asking again on every poll.
    gui::CodeEditor* response_editor() {
        for (auto* editor : host->window().findChildren<gui::CodeEditor*>(QStringLiteral("responseEditor"))) {
            if (editor->isVisible()) return editor;
        }
        return nullptr;
    }
};

TEST_F(NestedJsonAnswer, ShowsItsBeginningWithTheNotice) {
    ASSERT_TRUE(test::type_into(shown<QLineEdit>("urlInput"), QString::fromStdString(server.url("/nested"))));
    test::PeakMemory peak;
    ASSERT_TRUE(test::click(shown<gui::GlyphButton>("sendButton")));
    ASSERT_TRUE(test::wait_for([&] { return response_editor() != nullptr && !response_editor()->toPlainText().isEmpty(); }));
    // Indenting by two spaces a level, the full pretty text would need about 24,000 x 24,000 = 576
    // million spaces for the opening brackets alone, so staying under 128 MiB shows that only the
    // beginning was formatted.
    EXPECT_LT(peak.added_bytes(), 128u << 20);

    const QString text = response_editor()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[\n  [\n    [\n      [\n"))) << text.left(40).toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n--- Response truncated (48000 bytes total) ---")))
        << text.right(80).toStdString();
    EXPECT_EQ(shown<QLabel>("responseStatus")->text(), QStringLiteral("  200  "));
}

}  // namespace
}  // namespace brimlet
