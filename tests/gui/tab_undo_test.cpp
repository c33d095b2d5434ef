// Undo and redo in a tab's editors replay that tab's own edits only, also after a tab before it closed.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "gui/kit/glyph_button.hpp"
#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "support/capture_server.hpp"

namespace brimlet {
namespace {

using test::click;
using test::wait_for;

struct TabUndo : test::HostFixture {
    template <typename W>
    W* on_screen(const char* name) {
        for (W* widget : host->window().findChildren<W*>(QString::fromLatin1(name))) {
            if (widget->isVisible()) return widget;
        }
        return nullptr;
    }
    void press_at_window(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(host->window().windowHandle(), key, modifiers);
        test::settle_events();
    }
    // A request typed into the tab on screen: POST to the URL with the body typed after a click into its editor.
    void compose(const std::string& url, const QString& body) {
        ASSERT_TRUE(test::type_into(on_screen<QLineEdit>("urlInput"), QString::fromStdString(url)));
        ASSERT_TRUE(test::choose(on_screen<QComboBox>("methodPicker"), QStringLiteral("POST")));
        auto* editor = on_screen<QPlainTextEdit>("bodyEditor");
        ASSERT_TRUE(click(editor));
        QTest::keyClicks(editor, body);
        test::settle_events();
    }
    std::string body_of_tab(std::size_t position) {
        return host->state().tabs.at(position).document.body.body_editor.text;
    }
};

TEST_F(TabUndo, UndoAfterATabClosedReplaysOnlyTheShownTabsEdits) {
    test::CaptureServer server;
    start();
    // Two bodies that differ in a few characters only, as two requests of one kind do.
    const QString first = QStringLiteral(R"({"order": {"id": 1001, "items": ["tea", "cake"], "paid": true}})");
    const QString second = QStringLiteral(R"({"order": {"id": 2002, "items": ["tea", "cake"], "paid": true}})");
    compose(server.url("/first"), first);
    press_at_window(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(host->state().tabs.size(), 2u);
    compose(server.url("/second"), second);
    ASSERT_EQ(body_of_tab(1), second.toStdString());

    // Back to the first tab and closed with the keyboard: the second is shown.
    press_at_window(Qt::Key_1, Qt::ControlModifier);
    press_at_window(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(host->state().tabs.size(), 1u);
    auto* editor = on_screen<QPlainTextEdit>("bodyEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), second);

    // Undo all the way back, then redo all the way forward: never a text of the closed tab.
    ASSERT_TRUE(click(editor));
    for (int i = 0; i < 4; ++i) {
        test::press_key(editor, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(body_of_tab(0).find("1001"), std::string::npos) << "undo " << i << ": " << body_of_tab(0);
        EXPECT_TRUE(second.toStdString().starts_with(body_of_tab(0))) << "undo " << i << ": " << body_of_tab(0);
    }
    for (int i = 0; i < 4; ++i) {
        test::press_key(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(body_of_tab(0).find("1001"), std::string::npos) << "redo " << i << ": " << body_of_tab(0);
    }
    EXPECT_EQ(body_of_tab(0), second.toStdString());

    // What goes out is the second tab's own body.
    ASSERT_TRUE(click(on_screen<gui::GlyphButton>("sendButton")));
    ASSERT_TRUE(wait_for([&] { return !server.requests().empty(); }));
    EXPECT_EQ(server.requests()[0].target, "/second");
    EXPECT_EQ(server.requests()[0].body, second.toStdString());
}

}  // namespace
}  // namespace brimlet
