// The GraphQL response on the real window, from a loopback server: a large answer appears cut as the HTTP tab
// cuts one, its headers on the Headers tab, wrapping and copying by clicks, and editing the query afterwards
// leaves the shown response text alone.
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>

#include <fmt/format.h>

#include "graphql_window.hpp"
#include "support/http_server.hpp"
#include "ui/views/common/response_display.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

// {"data":{"items":[...]}} of about `bytes` bytes on one line, as servers send it.
std::string large_answer(std::size_t bytes) {
    std::string body = R"({"data":{"items":[)";
    for (int i = 0; body.size() < bytes; ++i) {
        body += fmt::format(R"({}{{"id":{},"name":"item {}","tags":["a","b"]}})", i > 0 ? "," : "", i, i);
    }
    body += "]}}";
    return body;
}

struct GraphQLResponseOnScreen : testing::GraphQLWindow {
    test::LoopbackHttpServer server;
    std::string answer = large_answer(1'000'000);
    std::vector<std::string> copied;

    void SetUp() override {
        test::HostFixture::SetUp();
        server.server().Post("/graphql", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Trace", "t-1");
            res.set_content(answer, "application/json");
        });
        server.start();
        BootedApp app = test::boot_in_memory(secrets.store);
        app.services.platform.clipboard.write_text = [this](std::string text) { copied.push_back(std::move(text)); };
        start(std::move(app));
        ASSERT_TRUE(choose_graphql_mode());
    }
};

TEST_F(GraphQLResponseOnScreen, ALargeAnswerIsShownCutWithItsHeadersWrapAndCopy) {
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(server.url("/graphql"))));
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlSendButton")));
    auto response_editor = [&] { return in_tab<QWidget>("graphqlResponse")->findChild<CodeEditor*>(QStringLiteral("responseEditor")); };
    ASSERT_TRUE(test::wait_for([&] { return response_editor() != nullptr && response_editor()->isVisible(); },
                               std::chrono::seconds(20)));

    // The shown text is the indented data cut at the viewer's limit, with the line that gives the whole size.
    const std::string shown = response_editor()->toPlainText().toStdString();
    const std::string note = fmt::format("\n\n--- Response truncated ({} bytes total) ---", answer.size());
    ASSERT_TRUE(shown.ends_with(note)) << shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 200));
    EXPECT_EQ(shown.size(), display_text_limit + note.size());
    EXPECT_TRUE(shown.starts_with("{\n  \"items\": [\n    {\n      \"id\": 0,"));
    EXPECT_EQ(in_tab<QLabel>("responseStatus")->text(), QStringLiteral("  200  "));
    EXPECT_EQ(in_tab<QLabel>("responseSize")->text().toStdString(), fmt::format("{:.1f} KB", answer.size() / 1024.0));
    EXPECT_EQ(in_tab<QLabel>("responseMethod")->text(), QStringLiteral("GraphQL"));

    // Typing in the query afterwards renders the tab again but never puts the response text back.
    int response_changes = 0;
    QObject::connect(response_editor()->document(), &QTextDocument::contentsChange, [&](int, int, int) { ++response_changes; });
    auto* query = in_tab<CodeEditor>("graphqlQueryEditor");
    ASSERT_TRUE(test::click(query));
    test::press_key(query, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(query, QStringLiteral(" # more"));
    test::settle_events();
    EXPECT_TRUE(host->state().graphql_view.query_editor.text.ends_with(" # more"));
    EXPECT_EQ(response_changes, 0);

    // The Headers tab lists the response's headers (as the engine gives their names), the content type left out.
    auto* tabs = in_tab<QTabBar>("responseTabs");
    ASSERT_EQ(tabs->count(), 2);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    test::settle_events();
    EXPECT_EQ(host->state().graphql_view.response_pane.response_tab, ResponseTab::Headers);
    auto* headers = in_tab<QWidget>("responseHeaders");
    QStringList names;
    for (QLabel* label : headers->findChildren<QLabel*>()) names << label->text();
    EXPECT_TRUE(names.contains(QStringLiteral("x-trace:"))) << names.join(QStringLiteral("|")).toStdString();
    EXPECT_FALSE(names.join(QStringLiteral("|")).contains(QStringLiteral("content-type"), Qt::CaseInsensitive));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    test::settle_events();

    // Wrapping shows the same text as wrapping plain text; Copy copies the whole answer, not the cut text.
    ASSERT_TRUE(test::click(in_tab<QPushButton>("wrapToggleButton")));
    auto* wrapped = in_tab<QPlainTextEdit>("wrappedResponse");
    ASSERT_TRUE(test::wait_for([&] { return wrapped->isVisible(); }));
    EXPECT_TRUE(wrapped->toPlainText().toStdString() == shown);
    ASSERT_TRUE(test::click(in_tab<QPushButton>("copyResponseButton")));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_TRUE(copied[0] == graphql_response_text(*host->state().graphql_view.response));
    EXPECT_TRUE(copied[0].starts_with(shown.substr(0, display_text_limit)));
    EXPECT_TRUE(copied[0].ends_with("\n    }\n  ]\n}")) << copied[0].substr(copied[0].size() - 100);
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
