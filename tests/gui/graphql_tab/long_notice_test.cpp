// An endpoint whose introspection answer holds 5 MB of error messages: the tab's notice shows the start of the
// failure on one readable line, the rest of the window stays where it was, and the notice's " Copy" takes the
// whole text.
#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include <fmt/format.h>

#include "graphql_window.hpp"
#include "support/http_server.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

using namespace std::chrono_literals;

// {"errors":[{"message":"..."}, ...]} of about 5 MB, messages of words as a server writes them.
struct HugeErrors {
    std::string body;
    std::string joined;  // the messages as the failure joins them
    HugeErrors() {
        body = R"({"errors":[)";
        for (int i = 0; body.size() < 5'000'000; ++i) {
            std::string message;
            for (int word = 0; word < 12; ++word) {
                message += fmt::format("Field f{} of type T{} cannot be resolved for the query here. ", i, word);
            }
            body += fmt::format(R"({}{{"message":"{}"}})", i > 0 ? "," : "", message);
            joined += (i > 0 ? ", " : "") + message;
        }
        body += "]}";
    }
};

struct LongNotice : testing::GraphQLWindow {
    HugeErrors answer;
    test::LoopbackHttpServer endpoint;

    void SetUp() override {
        test::HostFixture::SetUp();
        endpoint.server().Post("/graphql", [this](const httplib::Request&, httplib::Response& response) {
            // GraphQL's own media type, which the test server sends as it is (it would compress application/json,
            // which takes it longer than the rest of the test).
            response.set_content(answer.body, "application/graphql-response+json");
        });
        endpoint.start();
        start_on_file();
        ASSERT_TRUE(choose_graphql_mode());
    }
};

TEST_F(LongNotice, AHugeFailureIsCutOnScreenAndCopiedWhole) {
    host->window().resize(1024, 768);
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(endpoint.url("/graphql"))));
    ASSERT_TRUE(test::click(in_tab<QPushButton>("graphqlIntrospectButton")));
    ASSERT_TRUE(test::wait_for([&] { return !view().schema_loading && view().notice.has_value(); }, 30s));
    const std::string whole = "Schema fetch failed: Validation error: Introspection errors: " + answer.joined;
    ASSERT_EQ(view().notice->text.size(), whole.size());

    auto* notice = in_tab<QLabel>("responseNotice");
    ASSERT_TRUE(test::wait_for([&] { return notice->isVisible(); }));
    const QString shown = notice->text();
    EXPECT_EQ(shown.size(), static_cast<qsizetype>(notice_display_limit + 1));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
    EXPECT_TRUE(whole.starts_with(shown.chopped(1).toStdString()));
    // One readable line or a few, in the status row: the hint below it keeps its place in the window.
    test::settle_events();
    EXPECT_LE(notice->height(), 4 * notice->fontMetrics().lineSpacing()) << notice->height();
    auto* hint = in_tab<QLabel>("responseHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_LT(hint->mapTo(&host->window(), QPoint(0, hint->height())).y(), host->window().height());
    ASSERT_TRUE(test::save_screenshot(host->window(), "graphql_long_notice"));

    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(test::right_click(notice, notice->rect().center()));
    ASSERT_TRUE(test::choose_menu_item(QStringLiteral(" Copy")));
    EXPECT_TRUE(test::wait_for([&] { return QGuiApplication::clipboard()->text().size() > 0; }, 2s));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().toStdString() == whole)
        << QGuiApplication::clipboard()->text().size() << " characters copied";
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
