// The schema explorer from the keyboard alone, on the real window against graphql-js: Tab reaches the type list,
// whose current row is ringed; the arrows move it; Enter, Space and the keypad's Enter open the type; Tab reaches
// the fields of the opened type, and Space or Enter inserts one into the query.
#include <QListView>
#include <QTextBrowser>

#include "graphql_window.hpp"
#include "gui/kit/focus_ring.hpp"

namespace brimlet::gui::graphql_tab {
namespace {

using SchemaByKeyboard = testing::GraphQLPeerWindow;

// Whether the row is ringed on screen: its rectangle holds at least the two lines of the focus ring along its
// top and bottom edges, in the ring's colour.
bool ringed(QListView* types, int row) {
    const QImage picture = types->viewport()->grab().toImage();
    const QRect rect = types->visualRect(types->model()->index(row, 0)).intersected(picture.rect());
    const QColor ring = focus_ring_color(types->palette());
    int pixels = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) pixels += picture.pixelColor(x, y) == ring ? 1 : 0;
    }
    return pixels >= 4 * (rect.width() - 4);
}

QWidget* keyboard() { return QApplication::focusWidget(); }

// The type name of the list's current row; empty without one.
std::string current_type(QListView* types) {
    return static_cast<TypeListModel*>(types->model())->name_at(types->currentIndex().row());
}

// The href of the link the details have the keyboard on; empty when none.
QString focused_link(QTextBrowser* details) {
    const QTextCursor cursor = details->textCursor();
    return cursor.hasSelection() ? cursor.charFormat().anchorHref() : QString();
}

TEST_F(SchemaByKeyboard, TypesAndFieldsAnswerEnterAndSpace) {
    ASSERT_TRUE(choose_graphql_mode());
    ASSERT_TRUE(test::type_into(in_tab<QLineEdit>("graphqlEndpointInput"), QString::fromStdString(peer->url())));
    ASSERT_TRUE(test::paste_into(in_tab<CodeEditor>("graphqlQueryEditor"), QStringLiteral("{\n  countries {\n    code\n  }\n}")));
    ASSERT_TRUE(introspect());
    ASSERT_TRUE(click_tab("graphqlRequestTabs", 4));
    auto* types = in_tab<QListView>("schemaTypeList");
    auto* details = in_tab<QTextBrowser>("schemaDetails");
    ASSERT_TRUE(test::wait_for([&] { return types->isVisible() && types->model()->rowCount() > 0; }));

    // From here on, the keyboard only.
    for (int i = 0; i < 60 && keyboard() != types; ++i) test::press_key(keyboard(), Qt::Key_Tab);
    ASSERT_EQ(keyboard(), types) << (keyboard() ? keyboard()->objectName().toStdString() : "nothing");
    ASSERT_TRUE(types->currentIndex().isValid());
    EXPECT_TRUE(ringed(types, types->currentIndex().row()));

    for (int i = 0; i < 30 && current_type(types) != "Country"; ++i) test::press_key(types, Qt::Key_Down);
    ASSERT_EQ(current_type(types), "Country");
    const int country = types->currentIndex().row();
    EXPECT_TRUE(ringed(types, country));
    EXPECT_FALSE(ringed(types, 0));
    EXPECT_FALSE(view().selected_type);

    // Space, Enter and the keypad's Enter each open the current type.
    test::press_key(types, Qt::Key_Space);
    EXPECT_EQ(view().selected_type, std::optional<std::string>("Country"));
    test::press_key(types, Qt::Key_Down);
    test::press_key(types, Qt::Key_Return);
    EXPECT_EQ(view().selected_type, std::optional<std::string>("CountryFilterInput"));
    test::press_key(types, Qt::Key_Up);
    test::press_key(types, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(view().selected_type, std::optional<std::string>("Country"));
    EXPECT_EQ(keyboard(), types);
    ASSERT_TRUE(details->toPlainText().contains(QStringLiteral("code: ID!"))) << details->toPlainText().toStdString();
    // The ringed row in both themes (Ctrl+D switches them and leaves the keyboard where it is), for a look by eye.
    for (int shot = 0; shot < 2; ++shot) {
        EXPECT_TRUE(ringed(types, country)) << (host->state().dark_mode ? "dark" : "light");
        ASSERT_TRUE(test::save_screenshot(*types, host->state().dark_mode ? "graphql_schema_keyboard_dark"
                                                                        : "graphql_schema_keyboard_light"));
        QTest::keyClick(host->window().windowHandle(), Qt::Key_D, Qt::ControlModifier);
        ASSERT_TRUE(test::run_queued_work());
        ASSERT_EQ(keyboard(), types);
    }

    // Tab goes on to the type's fields: Space inserts one into the query's selection of countries, Enter another.
    auto tab_to_link = [&](const QString& href) {
        for (int i = 0; i < 6 && focused_link(details) != href; ++i) test::press_key(keyboard(), Qt::Key_Tab);
        return focused_link(details) == href;
    };
    ASSERT_TRUE(tab_to_link(QStringLiteral("field:0")));  // id
    ASSERT_EQ(keyboard(), details);
    test::press_key(details, Qt::Key_Space);
    EXPECT_EQ(view().query_editor.text, "{\n  countries {\n    code\n    id\n  }\n}");
    ASSERT_TRUE(tab_to_link(QStringLiteral("field:2")));  // name
    test::press_key(details, Qt::Key_Return);
    EXPECT_EQ(view().query_editor.text, "{\n  countries {\n    code\n    id\n    name\n  }\n}");
    EXPECT_EQ(keyboard(), details);
    EXPECT_FALSE(view().notice) << view().notice->text;
}

}  // namespace
}  // namespace brimlet::gui::graphql_tab
