/*
 * Checks where insert_field puts a schema field into GraphQL query text and what it writes there.
 * The helpers look the field up in a shared sample schema and pass on its arguments, type and
 * parent type; the parent decides whether the field joins an operation or a nested selection.
 * Arguments become variables, which must be declared on the enclosing operation, so one insertion
 * may edit the text in two places. The expected strings are compared whole, which also pins down
 * indentation and the text that must stay untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphql_test_schema.hpp"
#include "ui/views/graphql_view/field_insertion.hpp"

namespace brimlet {
namespace {

using Args = std::vector<std::pair<std::string, std::string>>;

// Shared by the tests and const; a test that needs another type layout changes a copy.
const SchemaInfo schema = test::peer_sample_schema();

// The field as the explorer sends it: its arguments and type from the schema, the parent the selected type.
Result<std::string> insert(std::string_view query, std::string_view parent, std::string_view name) {
    const TypeInfo* type = find_schema_type(schema, parent);
    EXPECT_NE(type, nullptr) << parent;
    for (const FieldInfo& field : type->fields) {
        if (field.name != name) continue;
        Args args;
        for (const InputValueInfo& arg : field.args) args.emplace_back(arg.name, arg.type_text);
        return insert_field(query, &schema, FieldToInsert{field.name, args, field.type_text, parent});
    }
    // Reached only if the parent type has no field of that name. The failure is recorded, and the
    // returned error lets the calling test run on.
    ADD_FAILURE() << name;
    return fail(validation_error("no field"));
}

std::string inserted(std::string_view query, std::string_view parent, std::string_view name) {
    auto result = insert(query, parent, name);
    // The message is evaluated only when the check fails, so error() is not called on a successful
    // result.
    EXPECT_TRUE(result) << app_error_display(result.error());
    return result.value_or("");
}

TEST(FieldInsertion, ABlankQueryBecomesAnOperationThatDeclaresTheArgumentsVariables) {
    EXPECT_EQ(inserted("", "Query", "boom"), "{\n  boom\n}");
    // A lone opening brace counts as blank, with or without spaces around it, and is replaced
    // rather than completed.
    EXPECT_EQ(inserted("  {  ", "Query", "boom"), "{\n  boom\n}");
    EXPECT_EQ(inserted("", "Query", "hello"), "query ($name: String) {\n  hello(name: $name)\n}");
    EXPECT_EQ(inserted("{\n", "Query", "countries"),
              "query ($filter: CountryFilterInput, $first: Int) {\n"
              "  countries(filter: $filter, first: $first) {\n    id\n    code\n    name\n    continent\n  }\n}");
    EXPECT_EQ(inserted("", "Mutation", "addCountry"),
              "mutation ($code: ID!, $name: String!, $continent: Continent) {\n"
              "  addCountry(code: $code, name: $name, continent: $continent) {\n"
              "    id\n    code\n    name\n    continent\n  }\n}");
}

// GraphQL requires a selection on composite types, so one is always written for them; a union has
// no fields of its own, which leaves __typename.
TEST(FieldInsertion, ObjectsSelectTheirLeafFieldsUnionsAndEmptyObjectsTheirTypename) {
    EXPECT_EQ(inserted("{\n}", "Query", "search"), "query ($text: String!) {\n  search(text: $text) {\n    __typename\n  }\n}");
    // An interface selects its own leaf fields.
    EXPECT_EQ(inserted("{\n}", "Query", "node"), "query ($id: ID!) {\n  node(id: $id) {\n    id\n  }\n}");
    // City's country is an object, so it is left out of City's selection.
    SchemaInfo with_city = schema;
    // Query gets an extra field returning City. insert_field is then called directly, because the
    // insert helper reads the shared schema.
    for (TypeInfo& type : with_city.types) {
        if (type.name != "Query") continue;
        FieldInfo capital;
        capital.name = "capital";
        capital.type_text = "City";
        type.fields.push_back(capital);
    }
    Args none;
    EXPECT_EQ(insert_field("{\n}", &with_city, FieldToInsert{"capital", none, "City", "Query"}),
              "{\n  capital {\n    id\n    name\n  }\n}");
}

TEST(FieldInsertion, TheFieldJoinsTheLastOperationOfItsKindAndItsVariablesJoinTheDeclarations) {
    // The shorthand form starting with a brace cannot declare variables, so the keyword query is
    // added along with the list.
    EXPECT_EQ(inserted("{\n  boom\n}", "Query", "hello"), "query ($name: String) {\n  boom\n  hello(name: $name)\n}");
    EXPECT_EQ(inserted("query Q($name: String) {\n  hello(name: $name)\n}", "Query", "country"),
              "query Q($name: String, $code: ID!) {\n  hello(name: $name)\n"
              "  country(code: $code) {\n    id\n    code\n    name\n    continent\n  }\n}");
    // Without a variable list, one is created right after the operation's name, or before the
    // directives when there is no name, as in the @live case below.
    EXPECT_EQ(inserted("query Q {\n  boom\n}", "Query", "hello"), "query Q($name: String) {\n  boom\n  hello(name: $name)\n}");
    EXPECT_EQ(inserted("query @live {\n  boom\n}", "Query", "hello"),
              "query ($name: String) @live {\n  boom\n  hello(name: $name)\n}");
    // A variable of that name and type is reused; one of another type leaves the name to it.
    EXPECT_EQ(inserted("query ($id: ID!) {\n  node(id: $id) {\n    id\n  }\n}", "Query", "node"),
              "query ($id: ID!) {\n  node(id: $id) {\n    id\n  }\n  node(id: $id) {\n    id\n  }\n}");
    // $code is already a String while the argument needs ID!, so the new variable becomes $code2.
    // The argument itself is still called code.
    EXPECT_EQ(inserted("query ($code: String) {\n  boom\n}", "Query", "country"),
              "query ($code: String, $code2: ID!) {\n  boom\n"
              "  country(code: $code2) {\n    id\n    code\n    name\n    continent\n  }\n}");
    // Of two queries the last one; a fragment's selection is no operation's.
    EXPECT_EQ(inserted("query A {\n  boom\n}\nquery B {\n  boom\n}", "Query", "oldHello"),
              "query A {\n  boom\n}\nquery B {\n  boom\n  oldHello\n}");
    EXPECT_EQ(inserted("query {\n  ...F\n}\n\nfragment F on Query {\n  boom\n}", "Query", "oldHello"),
              "query {\n  ...F\n  oldHello\n}\n\nfragment F on Query {\n  boom\n}");
}

TEST(FieldInsertion, AFieldOfAnotherTypeGoesIntoTheLastSelectionOfThatType) {
    EXPECT_EQ(inserted("{\n  countries {\n    code\n  }\n}", "Country", "name"),
              "{\n  countries {\n    code\n    name\n  }\n}");
    // The Country selection is passed over because its type does not match. The line is indented
    // by two spaces, so the new field gets four and the closing braces return to two.
    EXPECT_EQ(inserted("{\n  first: country(code: \"NO\") { code }\n  node(id: \"y1\") { ... on City { id } }\n}",
                       "City", "name"),
              "{\n  first: country(code: \"NO\") { code }\n  node(id: \"y1\") { ... on City { id\n    name\n  } }\n}");
    EXPECT_EQ(inserted("query Q {\n  search(text: \"o\") {\n    ... on City {\n      name\n    }\n  }\n}", "City", "id"),
              "query Q {\n  search(text: \"o\") {\n    ... on City {\n      name\n      id\n    }\n  }\n}");
    auto nowhere = insert("{\n  boom\n}", "Country", "name");
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error(), validation_error("No selection of type Country in the query to put name in"));
    // A blank query does not help here: a new operation is created only for a root type, and
    // Country is not one.
    EXPECT_FALSE(insert("", "Country", "name"));
}

TEST(FieldInsertion, AMutationBesideAQueryIsANewNamedOperation) {
    // The new operation is named after the field with its first letter raised, addCountry giving
    // AddCountry. Compare the blank query, where the mutation stays unnamed.
    EXPECT_EQ(inserted("{\n  boom\n}\n\n", "Mutation", "addCountry"),
              "{\n  boom\n}\n\nmutation AddCountry($code: ID!, $name: String!, $continent: Continent) {\n"
              "  addCountry(code: $code, name: $name, continent: $continent) {\n"
              "    id\n    code\n    name\n    continent\n  }\n}\n");
    // The mutation is chosen although a query follows it, since only operations of the same kind
    // count. Its existing call uses literals and declares nothing, so all three variables are
    // added.
    EXPECT_EQ(inserted("mutation AddCountry {\n  a: addCountry(code: \"X\", name: \"Y\") { id }\n}\nquery { boom }",
                       "Mutation", "addCountry"),
              "mutation AddCountry($code: ID!, $name: String!, $continent: Continent) {\n"
              "  a: addCountry(code: \"X\", name: \"Y\") { id }\n"
              "  addCountry(code: $code, name: $name, continent: $continent) {\n"
              "    id\n    code\n    name\n    continent\n  }\n}\nquery { boom }");
}

TEST(FieldInsertion, AQueryOnOneLineGetsTheFieldOnALineOfItsOwn) {
    EXPECT_EQ(inserted("{ hello(name: \"Ada\") }", "Query", "oldHello"), "{ hello(name: \"Ada\")\n  oldHello\n}");
    // Indentation follows the closing brace: it sits at two spaces, so the field goes to four.
    EXPECT_EQ(inserted("  {\n    boom\n  }", "Query", "oldHello"), "  {\n    boom\n    oldHello\n  }");
}

TEST(FieldInsertion, StringsAndCommentsDoNotMoveThePlace) {
    // Three braces here are not syntax: one in the first comment, a pair in the string and one in
    // the last comment. Counting any of them would move the insertion point.
    EXPECT_EQ(inserted("# the } of a comment\n{\n  hello(name: \"}{\")\n  # }\n}", "Query", "boom"),
              "# the } of a comment\n{\n  hello(name: \"}{\")\n  # }\n  boom\n}");
    // The escaped triple quote does not end the block string, so the brace after it is still text
    // and the real end comes three quotes later.
    EXPECT_EQ(inserted("{\n  hello(name: \"\"\"a \\\"\"\" }\"\"\")\n}", "Query", "boom"),
              "{\n  hello(name: \"\"\"a \\\"\"\" }\"\"\")\n  boom\n}");
}

TEST(FieldInsertion, AQueryThatDoesNotReadGetsTheFieldAsText) {
    // The selection is never closed, so the field is appended at the very end as two spaces, the
    // name and a newline.
    EXPECT_EQ(inserted("query {\n  a", "Query", "boom"), "query {\n  a  boom\n");
    // The extra brace makes the text unreadable as a query; the same piece then goes in before the
    // last closing brace.
    EXPECT_EQ(inserted("{ a } }", "Query", "boom"), "{ a }   boom\n}");
    // Without a schema nothing tells the types: the root is the query, and no selection is guessed.
    Args code{{"code", "ID!"}};
    // The argument's type is supplied by the caller, so $code can still be declared as ID! without
    // a schema.
    EXPECT_EQ(insert_field("{\n}", nullptr, FieldToInsert{"country", code, "Country", std::nullopt}),
              "query ($code: ID!) {\n  country(code: $code)\n}");
}

}  // namespace
}  // namespace brimlet
