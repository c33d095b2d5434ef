// A method outside the standard names, pasted with a curl command line, goes on the wire exactly as written.

#include <QLineEdit>
#include <QPushButton>

#include "gui_fixture.hpp"
#include "real_input.hpp"
#include "support/capture_server.hpp"

namespace brimlet {
namespace {

struct CustomMethod : test::HostFixture {
    QLineEdit* shown_url_input() {
        for (auto* input : host->window().findChildren<QLineEdit*>(QStringLiteral("urlInput"))) {
            if (input->isVisible()) return input;
        }
        return nullptr;
    }
    QPushButton* shown_send_button() {
        for (auto* button : host->window().findChildren<QPushButton*>(QStringLiteral("sendButton"))) {
            if (button->isVisible()) return button;
        }
        return nullptr;
    }
};

TEST_F(CustomMethod, MethodsAreSentAsTyped) {
    test::CaptureServer server;
    start();
    struct Case {
        const char* typed;
        const char* on_the_wire;
    };
    for (const Case& c : {Case{"purge", "purge"}, Case{"PURGE", "PURGE"}, Case{"post", "post"}, Case{"POST", "POST"}}) {
        const std::size_t before = server.requests().size();
        ASSERT_TRUE(test::paste_into(shown_url_input(),
                                     QStringLiteral("curl -X %1 %2").arg(QString::fromLatin1(c.typed),
                                                                         QString::fromStdString(server.url("/cache")))));
        ASSERT_EQ(host->state().tabs[host->state().active_tab].document.method, c.typed);
        ASSERT_TRUE(test::click(shown_send_button()));
        ASSERT_TRUE(test::wait_for([&] { return server.requests().size() > before; })) << c.typed;
        EXPECT_EQ(server.requests().back().method, c.on_the_wire);
        // The history keeps the method as it was sent.
        ASSERT_TRUE(test::wait_for([&] {
            const auto& entries = host->state().history_panel.entries;
            return !entries.empty() && entries.size() > before;
        }));
        EXPECT_EQ(host->state().history_panel.entries.front().method, c.on_the_wire);
    }
}

}  // namespace
}  // namespace brimlet
