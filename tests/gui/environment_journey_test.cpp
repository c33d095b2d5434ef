// An environment from creation to deletion, as a user goes through it: made and filled in the manager, chosen in
// the header, used by a request to a server on loopback, then deleted.
#include <QComboBox>
#include <QLineEdit>

#include "gui/gui_fixture.hpp"
#include "gui/confirm_input.hpp"
#include "gui/real_input.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {
namespace {

// A loopback server acts as witness for the journey: its address enters the app as the value of a
// variable, and the path it records shows whether a request really used that variable. Each test
// boots the app on its own temporary database and then works through widgets found by object name,
// polling with wait_for where an effect may come later than the click. The journey test relies on
// its order, since the environment must be saved before it is chosen and chosen before the request
// is sent. The other test needs no request and compares the header picker's width with its text.
struct EnvironmentJourney : HostFixture {
    LoopbackHttpServer server;
    std::string last_path;

    void SetUp() override {
        HostFixture::SetUp();
        // Registered before the server starts, so no request can arrive without a handler. The
        // pattern matches any GET path, so a wrongly built URL is recorded as well and appears in
        // the failure message.
        server.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            last_path = request.path;
            response.set_content("{}", "application/json");
        });
        server.start();
    }

    // Lists the picker's texts in order. The null check sits in the loop condition, so a picker
    // that is not found reads as one without entries.
    QStringList entries(const char* picker) {
        QStringList texts;
        auto* combo = find<QComboBox>(picker);
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }
};

TEST_F(EnvironmentJourney, CreateFillSelectUseAndDelete) {
    // Environments are listed at start only from a database file.
    test::TempDir data;
    start(boot_on_file(data.path, secrets.store));

    ASSERT_TRUE(click(find<QWidget>("manageEnvironmentsButton")));
    ASSERT_TRUE(find<QWidget>("environmentManager")->isVisible());
    ASSERT_TRUE(type_into(find<QLineEdit>("newEnvironmentNameInput"), QStringLiteral("local")));
    ASSERT_TRUE(click(find<QWidget>("createEnvironmentButton")));
    // The name has to be in the list before it can be chosen by its text.
    ASSERT_TRUE(wait_for([&] { return entries("editedEnvironmentPickList").contains(QStringLiteral("local")); }));

    ASSERT_TRUE(choose(find<QComboBox>("editedEnvironmentPickList"), QStringLiteral("local")));
    ASSERT_TRUE(find<QLineEdit>("environmentNameInput")->isVisible());
    EXPECT_EQ(find<QLineEdit>("environmentNameInput")->text(), QStringLiteral("local"));
    auto* variables = find<QWidget>("environmentVariables");
    ASSERT_TRUE(click(variables->findChild<QWidget*>(QStringLiteral("addRowButton"))));
    // The inputs may appear only after the click has been handled, and findChild gives null until
    // then. It returns the first match, and searching inside the table keeps other inputs of the
    // same name out.
    ASSERT_TRUE(wait_for([&] { return variables->findChild<QLineEdit*>(QStringLiteral("keyInput")) != nullptr; }));
    ASSERT_TRUE(type_into(variables->findChild<QLineEdit*>(QStringLiteral("keyInput")), QStringLiteral("base")));
    ASSERT_TRUE(type_into(variables->findChild<QLineEdit*>(QStringLiteral("valueInput")),
                          QString::fromStdString(server.url(""))));
    // The typed pair is saved before the manager closes, since the request below depends on it.
    ASSERT_TRUE(click(find<QWidget>("saveEnvironmentButton")));
    ASSERT_TRUE(click(find<QWidget>("closeEnvironmentManagerButton")));
    ASSERT_TRUE(find<QWidget>("mainScreen")->isVisible());

    // Chosen in the header, its variable fills the request.
    ASSERT_TRUE(choose(find<QComboBox>("environmentPickList"), QStringLiteral("local")));
    EXPECT_EQ(find<QComboBox>("environmentPickList")->currentText(), QStringLiteral("local"));
    ASSERT_TRUE(type_into(find<QLineEdit>("urlInput"), QStringLiteral("{{base}}/from-environment")));
    ASSERT_TRUE(click(find<QWidget>("sendButton")));
    // The server's address followed by "/from-environment" is recorded as just that path. Had
    // {{base}} not been replaced, the request would not reach this server and last_path would stay
    // empty.
    ASSERT_TRUE(wait_for([&] { return last_path == "/from-environment"; })) << last_path;

    // Deleted in the manager after a confirmation; the header no longer offers it.
    ASSERT_TRUE(click(find<QWidget>("manageEnvironmentsButton")));
    // Picked again after reopening, so the deletion does not depend on what the manager shows at
    // first.
    ASSERT_TRUE(choose(find<QComboBox>("editedEnvironmentPickList"), QStringLiteral("local")));
    ASSERT_TRUE(click(find<QWidget>("deleteEnvironmentButton")));
    ASSERT_TRUE(find<QWidget>("confirmDeleteEnvironment")->isVisible());
    // An answer given too soon after the question is ignored; the environment would then stay and
    // the wait for its name to vanish would run out.
    ASSERT_TRUE(test::wait_until_armed(&host->window(), "deleteEnvironmentGuard"));
    ASSERT_TRUE(click(find<QWidget>("confirmDeleteButton")));
    EXPECT_TRUE(wait_for([&] { return !entries("editedEnvironmentPickList").contains(QStringLiteral("local")); }));
    ASSERT_TRUE(click(find<QWidget>("closeEnvironmentManagerButton")));
    EXPECT_FALSE(entries("environmentPickList").contains(QStringLiteral("local")));
    // The deleted environment was the active one, chosen in the header above, so the state must
    // let go of it as well as the pickers.
    EXPECT_FALSE(host->state().active_environment.has_value());
}

// The header's picker grows with the names it offers, also for an environment made while the manager was open.
TEST_F(EnvironmentJourney, TheHeaderPickerWidensForALongName) {
    test::TempDir data;
    start(boot_on_file(data.path, secrets.store));
    auto* picker = find<QComboBox>("environmentPickList");
    // Taken before the long name exists, and used only to explain a failure.
    const int first_width = picker->width();

    const QString name = QStringLiteral("a rather long environment name for the header");
    ASSERT_TRUE(click(find<QWidget>("manageEnvironmentsButton")));
    ASSERT_TRUE(type_into(find<QLineEdit>("newEnvironmentNameInput"), name));
    ASSERT_TRUE(click(find<QWidget>("createEnvironmentButton")));
    ASSERT_TRUE(wait_for([&] { return entries("editedEnvironmentPickList").contains(name); }));
    ASSERT_TRUE(click(find<QWidget>("closeEnvironmentManagerButton")));
    // The name must have reached the header first, or the width below would be judged without the
    // text it should fit.
    ASSERT_TRUE(entries("environmentPickList").contains(name));

    // The advance covers the bare text without frame or arrow, so this is a lower bound on the
    // width needed. It is polled because a layout change may take effect after the manager closes.
    EXPECT_TRUE(wait_for([&] { return picker->width() >= picker->fontMetrics().horizontalAdvance(name); }))
        << picker->width() << " against " << picker->fontMetrics().horizontalAdvance(name) << ", at first "
        << first_width;
}

}  // namespace
}  // namespace brimlet::test
