// A GraphQL query to a server that takes the connection and never answers: Send turns into Cancel, which ends the
// wait at once; left alone, the query ends after the tab's timeout with a line that says so. A refused connection
// says that instead.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <unistd.h>

#include "graphql_window.hpp"
#include "gui/kit/glyph_button.hpp"
#include "support/process.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

using test::click;
using test::type_into;
using namespace std::chrono_literals;

struct GraphQLSendFailures : testing::GraphQLWindow {
    std::uint16_t silent_port = 0;
    int silent = -1;

    void SetUp() override {
        test::HostFixture::SetUp();
        silent = test::listen_on_loopback(silent_port);
        start();
        ASSERT_TRUE(choose_graphql_mode());
    }
    void TearDown() override {
        test::HostFixture::TearDown();
        if (silent >= 0) ::close(silent);
    }

    GlyphButton* send_button() { return in_tab<GlyphButton>("graphqlSendButton"); }
    QString shown(const char* label) {
        auto* widget = in_tab<QLabel>(label);
        return widget && widget->isVisible() ? widget->text() : QString();
    }
    std::string silent_url() const { return "http://127.0.0.1:" + std::to_string(silent_port) + "/graphql"; }
};

TEST_F(GraphQLSendFailures, CancelEndsAQueryThatGetsNoAnswer) {
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(silent_url())));
    ASSERT_TRUE(click(send_button()));
    ASSERT_TRUE(test::wait_for([&] { return send_button()->label_text() == QStringLiteral(" Cancel"); }));
    EXPECT_TRUE(in_tab<QWidget>("sendingText")->isVisible());

    ASSERT_TRUE(click(send_button()));
    EXPECT_EQ(send_button()->label_text(), QStringLiteral(" Send"));
    EXPECT_EQ(shown("responseNotice"), QStringLiteral("Request cancelled"));
    // A cancel is no success: the notice reads in the normal text colour.
    EXPECT_EQ(in_tab<QLabel>("responseNotice")->palette().color(QPalette::WindowText).rgb(),
              QApplication::palette().color(QPalette::WindowText).rgb());
    EXPECT_EQ(shown("responseHint"), QStringLiteral("Enter query and send request."));
    EXPECT_FALSE(host->state().graphql_view.send_abort);
    // Nothing of the cancelled query comes back: what the cancel left queued has run, and the peer never answers.
    ASSERT_TRUE(test::run_queued_work());
    EXPECT_EQ(host->state().graphql_view.response_pane.status, RequestStatus(request_status::Idle{}));
    EXPECT_TRUE(test::save_screenshot(host->window(), "graphql_cancelled"));
}

TEST_F(GraphQLSendFailures, ATimeoutAndARefusedConnectionSayWhatHappened) {
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(silent_url())));
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("graphqlTimeoutInput"), QStringLiteral("1")));
    EXPECT_EQ(host->state().graphql_view.config.timeout.secs, 1u);
    ASSERT_TRUE(click(send_button()));
    ASSERT_TRUE(test::wait_for([&] { return !shown("responseError").isEmpty(); }, 10s));
    EXPECT_EQ(shown("responseError").toStdString(),
              "Error: HTTP error: error sending request for url (" + silent_url() + "): timed out after 1 s");
    EXPECT_EQ(send_button()->label_text(), QStringLiteral(" Send"));

    const std::string refused = "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()) + "/graphql";
    ASSERT_TRUE(type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(refused)));
    ASSERT_TRUE(click(send_button()));
    ASSERT_TRUE(test::wait_for([&] { return shown("responseError").contains(QStringLiteral("refused")); }, 10s));
    EXPECT_EQ(shown("responseError").toStdString(),
              "Error: HTTP error: error sending request for url (" + refused + "): connection refused");
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
