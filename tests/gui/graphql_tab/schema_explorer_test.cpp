/*
 * Renders hand-made views into the schema explorer widget and checks what it shows and which
 * messages it sends. Data goes one way: a test fills a GraphQLView, render() brings it to the
 * widget, and clicks or keys come back as messages in the shared recorder. Nothing here applies
 * those messages, so a test that wants their effect changes the view itself and renders again. The
 * sample schema supplies the types, and their expected order and texts are written out in the
 * tests.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "graphql_fixture.hpp"
#include "gui/look.hpp"
#include "gui/theme.hpp"
#include "gui/widgets.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

using namespace testing;

struct SchemaExplorerTest : WithApplication, ::testing::Test {
    // The explorer is given a size and shown, since click_row() needs the rectangles of rows that
    // have been laid out.
    SchemaExplorerTest() {
        explorer.resize(900, 500);
        explorer.show();
    }
    // Declared before the explorer, which takes its sender while being constructed; members are
    // built in this order and destroyed in reverse, so the recorder also outlives the widget.
    Sent sent;
    SchemaExplorer explorer{sent.sender()};

    std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (int row = 0; row < explorer.type_model()->rowCount(); ++row) names.push_back(explorer.type_model()->name_at(row));
        return names;
    }
    // The row counts within the filtered list. visualRect() answers in viewport coordinates, so
    // the click goes to the viewport and not to the list itself.
    void click_row(int row) {
        const QRect rect = explorer.type_list()->visualRect(explorer.type_model()->index(row));
        QTest::mouseClick(explorer.type_list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // A test that later changes the schema inside this view raises fetch_generation before it
    // renders, as the last test does.
    GraphQLView loaded() {
        GraphQLView view = new_graphql_view();
        view.schema = sample_schema();
        view.fetch_generation = 1;
        return view;
    }
};

TEST_F(SchemaExplorerTest, WithoutASchemaAndWhileLoading) {
    GraphQLView view = new_graphql_view();
    explorer.render(view);
    auto* area = find<QStackedWidget>(&explorer, "schemaArea");
    EXPECT_EQ(area->currentWidget()->objectName(), QStringLiteral("schemaEmpty"));
    QStringList texts;
    for (auto* label : area->currentWidget()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts, (QStringList{"No schema loaded.", "Click 'Fetch Schema' to introspect the GraphQL endpoint."}));
    EXPECT_EQ(find<QLineEdit>(&explorer, "schemaSearchInput")->placeholderText(), QStringLiteral("Search types..."));
    // The click only sends the message; the view does not start loading by it, so the flag is set
    // by hand below.
    find<QPushButton>(&explorer, "fetchSchemaButton")->click();
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::FetchSchema{}));

    view.schema_loading = true;
    explorer.render(view);
    EXPECT_EQ(area->currentWidget()->objectName(), QStringLiteral("schemaLoading"));
    // isHidden() asks about the widget's own state, while isVisible() would also depend on its
    // parents being shown.
    EXPECT_TRUE(find<QPushButton>(&explorer, "fetchSchemaButton")->isHidden());
    EXPECT_FALSE(find<QLabel>(&explorer, "schemaTopLoading")->isHidden());
}

TEST_F(SchemaExplorerTest, TheListFiltersAndPressingTheSelectedTypeDeselectsIt) {
    GraphQLView view = loaded();
    explorer.render(view);
    // The names stand in alphabetical order across all kinds. The row numbers below refer to this
    // list: 2 is CountryFilterInput and 4 is Node.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Continent", "Country", "CountryFilterInput", "Mutation", "Node",
                                                  "Query", "String"}));
    EXPECT_EQ(explorer.type_model()->index(2).data(TypeListModel::TagRole).toString(), QStringLiteral("[Input Object]"));
    EXPECT_EQ(explorer.type_model()->index(4).data(TypeListModel::ColourRole).value<QColor>(),
              gui::qt_color(type_kind_color(TypeKind::Interface)));
    EXPECT_TRUE(explorer.details()->toPlainText().contains(QStringLiteral("Select a type from the list to view its details.")));
    EXPECT_TRUE(explorer.details()->toPlainText().contains(QStringLiteral("Mutation root: Mutation")));

    QTest::keyClicks(find<QLineEdit>(&explorer, "schemaSearchInput"), "C");
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::SchemaSearchChanged{"C"}));
    // The filter ignores case: "COUN" finds Country and CountryFilterInput, but not Continent,
    // which starts with "Con".
    view.schema_search = "COUN";
    explorer.render(view);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Country", "CountryFilterInput"}));

    // Row 0 is now Country, as the filter has removed Continent from above it.
    click_row(0);
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::SelectType{std::string("Country")}));
    view.selected_type = "Country";
    explorer.render(view);
    EXPECT_TRUE(explorer.details()->toPlainText().contains(QStringLiteral("Implements: Node")));
    // The same row again, but the view rendered in between has Country selected, so the press asks
    // for no selection.
    click_row(0);
    EXPECT_EQ(sent.messages.back(), GraphQLMessage(graphql_msg::SelectType{std::nullopt}));
    view.schema_search = "nothing";
    explorer.render(view);
    EXPECT_TRUE(listed().empty());
}

// A switch of theme changes no view and renders nothing: the details, whose colours are fixed when written, are
// written again in the new theme's.
TEST_F(SchemaExplorerTest, TheDetailsFollowASwitchOfTheme) {
    explorer.render(loaded());
    const bool dark = theme_applied(true);
    // Reads the colour written into the document's text, which a change of palette alone would
    // leave as it was.
    auto root_colour = [&] {
        return explorer.details()->document()->find(QStringLiteral("Query root")).charFormat().foreground().color();
    };
    const QColor before = root_colour();
    apply_theme(!dark);
    QCoreApplication::processEvents();
    const QColor after = root_colour();
    // The page colour must be read before the old theme comes back, or the contrast would be
    // measured against the wrong ground.
    const QColor page = explorer.details()->palette().color(QPalette::Base);
    // The theme belongs to the whole application, so it is put back before the expectations run.
    apply_theme(dark);
    QCoreApplication::processEvents();
    EXPECT_NE(after, before);
    EXPECT_GE(test::contrast_of(after, page), 4.5) << after.name().toStdString() << " on " << page.name().toStdString();
}

TEST_F(SchemaExplorerTest, DetailsAndFieldInsertion) {
    GraphQLView view = loaded();
    view.selected_type = "Query";
    explorer.render(view);
    const QString text = explorer.details()->toPlainText();
    for (const char* expected : {"[Object]", "The root of every query", "Fields (3):", "hello: String!",
                                 "  Greets someone by name", "name: String = \"world\"", "countries: [Country!]!",
                                 "filter: CountryFilterInput  (Which ones)", "oldHello: String", " [deprecated]"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // Links count from 0 in the order of the fields, so 1 is countries, after hello. The message
    // carries the arguments with their types and the full return type.
    ASSERT_TRUE(click_field_link(explorer.details(), 1));
    EXPECT_EQ(sent.messages.back(),
              GraphQLMessage(graphql_msg::InsertField{"countries", {{"filter", "CountryFilterInput"}}, "[Country!]!"}));

    view.selected_type = "Continent";
    explorer.render(view);
    EXPECT_TRUE(explorer.details()->toPlainText().contains(QStringLiteral("Enum Values:")));
    EXPECT_TRUE(explorer.details()->toPlainText().contains(QStringLiteral("OCEANIA [deprecated]")));
    view.selected_type = "CountryFilterInput";
    explorer.render(view);
    EXPECT_TRUE(explorer.details()->toPlainText().contains(QStringLiteral("  Default: EUROPE")));
    // A selected name that the schema lacks gives a line of its own instead of the details of the
    // type shown before.
    view.selected_type = "Nope";
    explorer.render(view);
    EXPECT_EQ(explorer.details()->toPlainText(), QStringLiteral("Type not found"));
    // The schema itself changes here, so the generation goes up with it. The selection is cleared
    // because a selected type would take the place of the general text. A mutation type alone does
    // not bring back the list of roots.
    view.schema->query_type.reset();
    view.selected_type.reset();
    ++view.fetch_generation;
    explorer.render(view);
    EXPECT_EQ(explorer.details()->toPlainText(), QStringLiteral("Schema loaded but no query type found."));
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
