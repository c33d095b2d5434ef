/*
 * Gives the widget tests of the GraphQL tab their common ground: an application started early, a
 * recorder for messages, a lookup of children by object name, a schema built in memory and a click
 * on a link in rich text. A test hands the recorder's callback to a widget, drives the widget and
 * compares the newest message. The recorder has to outlive that widget, because the callback
 * points back into it.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTest>

#include "gui/graphql_tab/graphql_tab_view.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/icon_font.hpp"
#include "gui/theme.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"

namespace brimlet::gui::graphql_tab::testing {

// The one application of the test program, shared with the window tests' fixture.
inline QApplication& application() { return brimlet::test::qt_application(); }

// A base that starts the application before a fixture's widgets are built.
struct WithApplication {
    // Qt aborts when a widget is built with no application. Bases are constructed before the
    // derived fixture's members, so widgets held as members find it running.
    WithApplication() { application(); }
};

// Collects what a widget sends.
struct Sent {
    std::vector<GraphQLMessage> messages;
    SendGraphQL sender() {
        // The callback keeps the address of this object, so a Sent must not be moved once its
        // sender is handed out.
        return [this](GraphQLMessage message) { messages.push_back(std::move(message)); };
    }
    // Null means either that nothing was sent or that the newest message is of another kind. The
    // pointer goes stale when the next message grows the vector.
    template <typename T>
    const T* last() const {
        if (messages.empty()) return nullptr;
        return std::get_if<T>(&messages.back());
    }
};

template <typename W>
W* find(QWidget* root, const char* name) {
    // A missing name and a wrong widget type both give null. EXPECT records the failure but lets
    // the test run on, so callers that dereference need the name to be right.
    W* widget = root->findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The sample schema of the tests: a query root with arguments, an object, an input, an enum and a mutation root.
inline SchemaInfo sample_schema() {
    SchemaInfo schema;
    TypeInfo query;
    query.name = "Query";
    query.kind = TypeKind::Object;
    query.description = "The root of every query";
    FieldInfo hello;
    hello.name = "hello";
    hello.type_text = "String!";
    hello.description = "Greets someone by name";
    // The default is kept as GraphQL source text: a string carries its own quotes, while the enum
    // default EUROPE below has none.
    hello.args = {InputValueInfo{"name", "String", std::nullopt, std::string("\"world\"")}};
    FieldInfo countries;
    countries.name = "countries";
    countries.type_text = "[Country!]!";
    countries.args = {InputValueInfo{"filter", "CountryFilterInput", std::string("Which ones"), std::nullopt}};
    FieldInfo old;
    old.name = "oldHello";
    old.type_text = "String";
    old.is_deprecated = true;
    query.fields = {hello, countries, old};
    TypeInfo country;
    country.name = "Country";
    country.kind = TypeKind::Object;
    country.interfaces = {"Node"};
    FieldInfo code;
    code.name = "code";
    code.type_text = "ID!";
    country.fields = {code};
    TypeInfo filter;
    filter.name = "CountryFilterInput";
    filter.kind = TypeKind::InputObject;
    filter.input_fields = {InputValueInfo{"code", "String", std::nullopt, std::nullopt},
                           InputValueInfo{"continent", "Continent", std::nullopt, std::string("EUROPE")}};
    TypeInfo continent;
    continent.name = "Continent";
    continent.kind = TypeKind::Enum;
    continent.enum_values = {EnumValueInfo{"EUROPE", std::nullopt, false},
                             EnumValueInfo{"OCEANIA", std::string("The old name"), true}};
    TypeInfo node;
    node.name = "Node";
    node.kind = TypeKind::Interface;
    TypeInfo text;
    text.name = "String";
    text.kind = TypeKind::Scalar;
    TypeInfo mutation;
    mutation.name = "Mutation";
    mutation.kind = TypeKind::Object;
    schema.types = {query, country, filter, continent, node, text, mutation};
    schema.query_type = "Query";
    schema.mutation_type = "Mutation";
    // Comes after the types and both root names are filled in; a type added later would miss this
    // step.
    finish_schema_info(schema);
    return schema;
}

// Clicks the link of the field numbered `number` in the explorer's details.
inline bool click_field_link(QTextBrowser* details, int number) {
    const QString href = QStringLiteral("field:%1").arg(number);
    for (QTextBlock block = details->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The whole href is compared, so number 1 does not match "field:10".
            if (fragment.charFormat().anchorHref() != href) continue;
            QTextCursor cursor(details->document());
            // One character into the link, so the click lands on its text and not on its left
            // edge.
            cursor.setPosition(fragment.position() + 1);
            details->ensureCursorVisible();
            details->setTextCursor(cursor);
            details->ensureCursorVisible();
            // cursorRect answers in viewport coordinates, which scrolling shifts, so the point is
            // taken after the cursor was made visible and the click goes to the viewport.
            const QPoint point = details->cursorRect(cursor).center();
            QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, point);
            return true;
        }
    }
    // False means that no such link exists; true says only that the click was sent.
    return false;
}

using brimlet::test::save_screenshot;

}  // namespace brimlet::gui::graphql_tab::testing
