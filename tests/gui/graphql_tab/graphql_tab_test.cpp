/*
 * Drives the GraphQL tab by itself, with no server behind it: a view state is rendered into the
 * widgets, and clicks and keys come back as messages in a recorder. Nothing feeds those messages
 * back into the state, so a test changes the view by hand and renders again to see the effect. The
 * tests do not show the tab, so they ask isHidden or isVisibleTo, as isVisible is false under a
 * parent that is not shown.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

#include "graphql_fixture.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/graphql_view/graphql_view_update.hpp"
#include "ui/views/graphql_view/query_validation.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

using namespace testing;

// The order of the members matters: sent is built before the tab takes its callback and destroyed
// after the tab is gone.
struct GraphQLTabTest : WithApplication, ::testing::Test {
    Sent sent;
    GraphQLTabView tab{sent.sender()};

    std::vector<std::string> visible_actions() {
        std::vector<std::string> labels;
        // findChildren goes through the whole response area, so the parent's name picks out the
        // buttons of the status row. Labels are returned with their leading spaces, as in " Copy".
        for (auto* button : tab.response_area()->findChildren<GlyphButton*>()) {
            if (button->parentWidget()->objectName() == QStringLiteral("statusRow") && !button->isHidden()) {
                labels.push_back(button->label_text().toStdString());
            }
        }
        return labels;
    }
    // The name has to belong to a QLabel, since the result of find is used at once.
    std::string label(const char* name) { return find<QLabel>(&tab, name)->text().toStdString(); }
};

TEST_F(GraphQLTabTest, AFreshTabShowsTheHintAndTheEmptyStatusRow) {
    tab.render(new_graphql_view());
    EXPECT_EQ(find<QLineEdit>(&tab, "graphqlEndpointInput")->text().toStdString(), std::string(default_graphql_endpoint));
    EXPECT_EQ(find<QLineEdit>(&tab, "graphqlTimeoutInput")->text(), QStringLiteral("30"));
    EXPECT_EQ(label("responseMethod"), "GraphQL");
    // Before any response the status is blank, while duration and size read N/A.
    EXPECT_EQ(label("responseStatus"), "");
    EXPECT_EQ(label("responseDuration"), "N/A");
    EXPECT_EQ(label("responseSize"), "N/A");
    EXPECT_EQ(label("responseHint"), "Enter query and send request.");
    EXPECT_TRUE(find<QLabel>(&tab, "responseNotice")->isHidden());
    EXPECT_TRUE(find<QLabel>(&tab, "contentTypeBadge")->isHidden());
    EXPECT_TRUE(visible_actions().empty());
    EXPECT_TRUE(find<QWidget>(&tab, "plaintextWarning")->isHidden());
    EXPECT_EQ(find<CodeEditor>(&tab, "graphqlQueryEditor")->toPlainText().toStdString(),
              new_graphql_view().query_editor.text);
    auto* tabs = find<QTabBar>(&tab, "graphqlRequestTabs");
    // Asserted, not expected, because the next line reads the tab at index 4.
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("Schema"));
}

TEST_F(GraphQLTabTest, ControlsSendTheirMessages) {
    GraphQLView view = new_graphql_view();
    tab.render(view);
    QTest::keyClicks(find<QLineEdit>(&tab, "graphqlOperationInput"), "Q");
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::OperationNameChanged{"Q"}));
    // Cleared first so that the typed key makes up the whole text. Only the newest message is
    // compared, so one caused by the clearing itself would not matter.
    find<QLineEdit>(&tab, "graphqlEndpointInput")->clear();
    QTest::keyClicks(find<QLineEdit>(&tab, "graphqlEndpointInput"), "h");
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::EndpointChanged{"h"}));
    find<QLineEdit>(&tab, "graphqlTimeoutInput")->clear();
    QTest::keyClicks(find<QLineEdit>(&tab, "graphqlTimeoutInput"), "5");
    // The timeout travels as a settings_msg, which GraphQLMessage can hold beside the tab's own
    // graphql_msg kinds.
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(settings_msg::TimeoutChanged{"5"}));
    struct Click {
        const char* button;
        GraphQLMessage message;
    };
    for (const Click& click :
         {Click{"graphqlSendButton", graphql_msg::Send{}}, Click{"graphqlIntrospectButton", graphql_msg::FetchSchema{}},
          Click{"graphqlPrettifyButton", graphql_msg::Prettify{}},
          Click{"graphqlSaveButton", graphql_msg::ToggleSaveMenu{}}}) {
        find<QPushButton>(&tab, click.button)->click();
        EXPECT_EQ(sent.messages.back(), click.message) << click.button;
    }
    // The click on the save button above has only sent ToggleSaveMenu. The menu stays hidden until
    // a render finds save_menu_open set, so the state decides and not the button.
    EXPECT_TRUE(find<QWidget>(&tab, "graphqlSaveMenu")->isHidden());
    view.save_menu_open = true;
    tab.render(view);
    EXPECT_FALSE(find<QWidget>(&tab, "graphqlSaveMenu")->isHidden());
    find<QPushButton>(&tab, "saveToHistoryButton")->click();
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::SaveToHistory{}));
    find<QPushButton>(&tab, "saveToCollectionButton")->click();
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::SaveToCollection{}));
    // QTabBar signals only a change of index, so this works because another tab is current.
    find<QTabBar>(&tab, "graphqlRequestTabs")->setCurrentIndex(3);
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::RequestTabSelected{GraphQLRequestTab::Authorization}));
}

TEST_F(GraphQLTabTest, WarningValidationAndOperation) {
    GraphQLView view = new_graphql_view();
    // The warning needs both plain http and credentials. A loopback address does not spare it, and
    // the same endpoint loses the warning below once auth is None.
    view.endpoint = "http://127.0.0.1/graphql";
    view.auth = auth::Basic{"u", "p"};
    view.operation_name = "Countries";
    // The brace is never closed, so validation fails; reading error() below depends on that.
    view.validation = validate_graphql_query("{ a");
    tab.render(view);
    EXPECT_FALSE(find<QWidget>(&tab, "plaintextWarning")->isHidden());
    const std::string error = app_error_display(view.validation->error());
    EXPECT_EQ(label("graphqlValidation"), error);
    EXPECT_EQ(label("graphqlOperationLabel"), "Op: Countries");
    // The same error text appears twice, in the validation label and under the hint of the still
    // empty response area.
    EXPECT_FALSE(find<QLabel>(&tab, "responseHintDetail")->isHidden());
    EXPECT_EQ(label("responseHintDetail"), error);
    // A default-built Result<void> is a success, so the label turns to Valid and the detail under
    // the hint goes away.
    view.validation = Result<void>{};
    view.auth = auth::None{};
    tab.render(view);
    EXPECT_EQ(label("graphqlValidation"), "Valid");
    EXPECT_TRUE(find<QLabel>(&tab, "responseHintDetail")->isHidden());
    EXPECT_TRUE(find<QWidget>(&tab, "plaintextWarning")->isHidden());
}

TEST_F(GraphQLTabTest, AResponseWithItsHeadersTab) {
    GraphQLView view = new_graphql_view();
    std::vector<std::string> copied;
    // The update function takes its clipboard as a callback, so the desktop's clipboard stays out
    // of the test.
    Clipboard clipboard{[&](std::string text) { copied.push_back(std::move(text)); }};
    GraphQLResult result;
    result.response = *parse_graphql_response(R"({"data":{"hello":"Hello, world!"}})");
    result.headers = {{"X-Trace", "1"}, {"Content-Type", "application/json"}};
    // Seconds and nanoseconds: 12,000,000 ns are 12 ms, shown as "12ms" below.
    result.duration = Duration{0, 12'000'000};
    result.status_code = 200;
    result.size = 34;
    // The result goes through the real update function, so the response pane holds what that
    // function makes of it and not values set by hand. The notice is set afterwards, where the
    // update cannot overwrite it.
    graphql_view_update(view, graphql_msg::ResponseReceived{0, result}, clipboard);
    view.notice = GraphQLNotice{"Saved to history"};
    tab.render(view);
    // The padding of two spaces on each side is part of the label's text.
    EXPECT_EQ(label("responseStatus"), "  200  ");
    EXPECT_EQ(label("responseDuration"), "12ms");
    EXPECT_EQ(label("responseSize"), "34 B");
    EXPECT_EQ(label("responseNotice"), "Saved to history");
    EXPECT_EQ(visible_actions(), (std::vector<std::string>{" Copy", "Wrap OFF"}));
    EXPECT_TRUE(find<CodeEditor>(&tab, "responseEditor")->toPlainText().contains(QStringLiteral("Hello, world!")));
    auto* response_tabs = find<QTabBar>(&tab, "responseTabs");
    ASSERT_EQ(response_tabs->count(), 2);
    response_tabs->setCurrentIndex(1);
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::ResponseTabSelected{GraphQLResponseTab::Headers}));

    // Selecting the tab only sent a message, so the state is switched here. The pane stores a
    // ResponseTab, while the message carries a GraphQLResponseTab.
    view.response_pane.response_tab = ResponseTab::Headers;
    tab.render(view);
    QWidget* headers = find<QWidget>(&tab, "responseHeaders");
    QStringList texts;
    for (auto* text : headers->findChildren<QLabel*>()) {
        // isVisibleTo also takes hidden parents between the label and the headers widget into
        // account, which isHidden on the label alone would miss.
        if (text->isVisibleTo(headers)) texts << text->text();
    }
    // A header is split over two labels, the name with its colon and the bare value.
    // QStringList::contains compares whole entries, while the joined text below is searched for a
    // part.
    EXPECT_TRUE(texts.contains(QStringLiteral("X-Trace:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1")));
    EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("hello"))) << "headers, not the data again";
    find<QPushButton>(&tab, "copyHeadersButton")->click();
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::CopyResponseHeaders{}));
    find<QPushButton>(&tab, "copyResponseButton")->click();
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::CopyResponse{}));

    // The earlier response is still in the view, yet the error status wins: its text is shown and
    // the copy and wrap buttons disappear.
    view.response_pane.status = request_status::Error{"Error: HTTP error: refused"};
    tab.render(view);
    EXPECT_EQ(label("responseError"), "Error: HTTP error: refused");
    EXPECT_TRUE(visible_actions().empty());
}

TEST_F(GraphQLTabTest, SuggestionsAndTheQueryMenu) {
    GraphQLView view = new_graphql_view();
    view.suggestions = {"countries", "country"};
    tab.render(view);
    EXPECT_FALSE(find<QWidget>(&tab, "graphqlSuggestions")->isHidden());
    auto buttons = find<QWidget>(&tab, "graphqlSuggestions")->findChildren<QPushButton*>(QStringLiteral("suggestionButton"));
    // Guards the index below; the buttons follow the order of the suggestions, so index 1 is
    // "country".
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("country"));
    buttons[1]->click();
    // The message carries the suggested name itself and not its position in the list.
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::ApplySuggestion{"country"}));
    // An empty list is what hides the box; the view has no separate flag for it here.
    view.suggestions.clear();
    tab.render(view);
    EXPECT_TRUE(find<QWidget>(&tab, "graphqlSuggestions")->isHidden());

    // The menu is built without being opened, and its actions are triggered directly, so no popup
    // has to take the mouse.
    QMenu* menu = tab.query_page()->build_menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral(" Copy Query"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::ValidateQuery{}));
    menu->actions()[0]->trigger();
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::CopyQuery{}));
}

TEST_F(GraphQLTabTest, AuthorizationPageOfTheGraphQLTab) {
    GraphQLView view = new_graphql_view();
    view.request_tab = GraphQLRequestTab::Authorization;
    view.auth = auth::OAuth2{default_oauth2_config()};
    tab.render(view);
    QStringList texts;
    for (auto* text : find<QWidget>(&tab, "graphqlAuthPage")->findChildren<QLabel*>()) texts << text->text();
    // OAuth2 gives the user two lines of advice on this page, each matched as the full text of one
    // label.
    EXPECT_TRUE(texts.contains(QStringLiteral("OAuth2 not fully supported for GraphQL yet")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Use Bearer token or manually configure")));
    view.auth = auth::BearerToken{""};
    tab.render(view);
    auto inputs = find<QWidget>(&tab, "graphqlAuthPage")->findChildren<QLineEdit*>();
    // findChildren counts hidden inputs too, so this also checks that the page drawn for OAuth2
    // left no input behind when the bearer page replaced it.
    ASSERT_EQ(inputs.size(), 1);
    QTest::keyClicks(inputs[0], "t");
    // The edit is nested: the inner value names the field and its new text, and AuthFieldChanged
    // wraps it for the tab. The token started empty, so "t" is all of it.
    EXPECT_EQ(sent.messages.back(),
              GraphQLMessage(auth_msg::AuthFieldChanged{auth_field_edit::BearerTokenChanged{"t"}}));
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
