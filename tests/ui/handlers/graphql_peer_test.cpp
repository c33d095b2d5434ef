#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "support/graphql_peer.hpp"
#include "http_client/execute.hpp"
#include "json/json.hpp"
#include "json/value_codec.hpp"
#include "send_fixture.hpp"
#include "ui/handlers/graphql_introspection.hpp"
#include "ui/handlers/graphql_introspection_query.hpp"
#include "ui/handlers/graphql_send.hpp"

namespace brimlet {
namespace {

struct GraphQLAgainstGraphQLJs : test::SendFixture {
    static inline test::SharedGraphQLPeer sample;
    static void SetUpTestSuite() { sample.start("sample"); }
    static void TearDownTestSuite() { sample.stop(); }
    void SetUp() override { ASSERT_TRUE(sample) << sample.start_failure; }

    GraphQLView& view() { return app.state.graphql_view; }
    void send(std::string query, std::string variables = "", std::string operation = "") {
        view().endpoint = sample->url();
        view().query_editor = text_editor_with_text(std::move(query));
        view().variables_editor = text_editor_with_text(std::move(variables));
        view().operation_name = std::move(operation);
        ASSERT_TRUE(dispatch(message::GraphQL{graphql_msg::Send{}}));
        ASSERT_EQ(apply_results(), 1u);
        ASSERT_EQ(view().response_pane.status, RequestStatus(request_status::Done{}));
    }
    const TypeInfo& type(const std::string& name) {
        const auto& types = view().schema.value().types;
        auto found = std::find_if(types.begin(), types.end(), [&](const TypeInfo& t) { return t.name == name; });
        if (found == types.end()) throw std::runtime_error("no type " + name);
        return *found;
    }
    static const FieldInfo& field(const TypeInfo& type, const std::string& name) {
        auto found = std::find_if(type.fields.begin(), type.fields.end(), [&](const FieldInfo& f) { return f.name == name; });
        if (found == type.fields.end()) throw std::runtime_error("no field " + name);
        return *found;
    }
};

TEST_F(GraphQLAgainstGraphQLJs, IntrospectionFillsTheModel) {
    view().endpoint = sample->url();
    ASSERT_TRUE(dispatch(message::GraphQL{graphql_msg::FetchSchema{}}));
    apply_results();
    ASSERT_TRUE(view().schema) << (view().notice ? view().notice->text : "");
    const SchemaInfo& schema = *view().schema;
    EXPECT_EQ(schema.query_type, std::optional<std::string>("Query"));
    EXPECT_EQ(schema.mutation_type, std::optional<std::string>("Mutation"));
    EXPECT_FALSE(schema.subscription_type);
    std::vector<std::string> names;
    for (const auto& t : schema.types) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Boolean", "City", "Continent", "Country", "CountryFilterInput", "ID",
                                               "Int", "Mutation", "Node", "Query", "SearchResult", "String"}));

    const TypeInfo& query = type("Query");
    EXPECT_EQ(query.kind, TypeKind::Object);
    EXPECT_EQ(query.description, std::optional<std::string>("The root of every query"));
    const FieldInfo& hello = field(query, "hello");
    EXPECT_EQ(hello.type_text, "String!");
    EXPECT_EQ(hello.description, std::optional<std::string>("Greets someone by name"));
    EXPECT_EQ(hello.args, (std::vector<InputValueInfo>{{"name", "String", std::nullopt, "\"world\""}}));
    const FieldInfo& countries = field(query, "countries");
    EXPECT_EQ(countries.type_text, "[Country!]!");
    EXPECT_EQ(countries.args, (std::vector<InputValueInfo>{{"filter", "CountryFilterInput", std::nullopt, std::nullopt},
                                                            {"first", "Int", std::nullopt, "10"}}));
    const FieldInfo& old = field(query, "oldHello");
    EXPECT_TRUE(old.is_deprecated);
    EXPECT_EQ(old.deprecation_reason, std::optional<std::string>("Use hello"));
    EXPECT_EQ(field(query, "search").type_text, "[SearchResult!]!");

    const TypeInfo& continent = type("Continent");
    EXPECT_EQ(continent.kind, TypeKind::Enum);
    EXPECT_EQ(continent.enum_values,
              (std::vector<EnumValueInfo>{{"EUROPE", std::nullopt, false}, {"ASIA", std::nullopt, false},
                                          {"OCEANIA", "The old name", true}, {"AUSTRALIA", std::nullopt, false}}));
    const TypeInfo& filter = type("CountryFilterInput");
    EXPECT_EQ(filter.kind, TypeKind::InputObject);
    EXPECT_EQ(filter.input_fields, (std::vector<InputValueInfo>{{"code", "String", std::nullopt, std::nullopt},
                                                                 {"continent", "Continent", std::nullopt, "EUROPE"}}));
    EXPECT_EQ(type("SearchResult").kind, TypeKind::Union);
    EXPECT_EQ(type("SearchResult").possible_types, (std::vector<std::string>{"Country", "City"}));
    EXPECT_EQ(type("Node").kind, TypeKind::Interface);
    std::vector<std::string> implementations = type("Node").possible_types;
    std::sort(implementations.begin(), implementations.end());
    EXPECT_EQ(implementations, (std::vector<std::string>{"City", "Country"}));
    EXPECT_EQ(type("Country").interfaces, std::vector<std::string>{"Node"});
    EXPECT_EQ(field(type("Mutation"), "addCountry").args.size(), 3u);
    EXPECT_EQ(type("ID").kind, TypeKind::Scalar);

    // The model feeds the completions.
    dispatch(message::GraphQL{graphql_msg::QueryEditorAction{editor_action::Edit{
        .removed = view().query_editor.text.size(), .inserted = "{ coun", .cursor = 6, .anchor = 6}}});
    EXPECT_EQ(view().suggestions, (std::vector<std::string>{"countries", "country"}));
}

TEST_F(GraphQLAgainstGraphQLJs, QueriesWithVariablesAndOperationNames) {
    send("query One { hello }\nquery Two($who: String, $f: CountryFilterInput) { hello(name: $who) countries(filter: $f) { code } }",
         R"({"who": "Ada", "f": {"continent": "ASIA"}})", "Two");
    EXPECT_EQ(view().response_pane.response_editor.text,
              "{\n  \"countries\": [\n    {\n      \"code\": \"JP\"\n    }\n  ],\n  \"hello\": \"Hello, Ada!\"\n}");
    send("query One { hello }\nquery Two { oldHello }", "", "One");
    EXPECT_EQ(view().response_pane.response_editor.text, "{\n  \"hello\": \"Hello, world!\"\n}");

    send("{ search(text: \"o\") { __typename ... on Country { code } ... on City { name } } node(id: \"y1\") { id } }");
    EXPECT_EQ(view().response_pane.response_editor.text,
              "{\n  \"node\": {\n    \"id\": \"y1\"\n  },\n  \"search\": [\n    {\n      \"__typename\": \"Country\",\n      "
              "\"code\": \"NO\"\n    },\n    {\n      \"__typename\": \"City\",\n      \"name\": \"Oslo\"\n    }\n  ]\n}");

    send("mutation Add($code: ID!) { addCountry(code: $code, name: \"Chile\") { id continent } }", R"({"code":"CL"})");
    EXPECT_EQ(view().response_pane.response_editor.text,
              "{\n  \"addCountry\": {\n    \"continent\": \"EUROPE\",\n    \"id\": \"c4\"\n  }\n}");
}

TEST_F(GraphQLAgainstGraphQLJs, ErrorsComeBackWithTheirDetails) {
    send("{ hello\n  boom }");
    ASSERT_TRUE(view().response);
    ASSERT_EQ(view().response->errors.size(), 1u);
    const GraphQLError& error = view().response->errors[0];
    EXPECT_EQ(error.message, "Boom");
    EXPECT_EQ(error.extensions, json::parse<json::Value>(R"({"code":"BOOM"})").value());
    EXPECT_EQ(view().response_pane.response_editor.text,
              "Error 1: Boom at line 2 col 3 (path: boom) (extensions: {\"code\":\"BOOM\"})\n\n{\n  \"boom\": null,\n"
              "  \"hello\": \"Hello, world!\"\n}");

    send("{ nope }");
    EXPECT_FALSE(view().response->data);
    EXPECT_EQ(view().response_pane.response_editor.text, "Error 1: Cannot query field \"nope\" on type \"Query\". Did you mean \"node\"? at line 1 col 3");
    EXPECT_TRUE(view().response_pane.response_status == std::optional<std::uint16_t>(200) ||
                view().response_pane.response_status == std::optional<std::uint16_t>(400));

    send("query Q($n: Int!) { countries(first: $n) { code } }", R"({"n": "many"})");
    ASSERT_EQ(view().response->errors.size(), 1u);
    EXPECT_TRUE(view().response->errors[0].message.starts_with("Variable \"$n\" got invalid value \"many\""))
        << view().response->errors[0].message;
}

TEST(GraphQLAgainstGitHubSchema, IntrospectionOfTheWholeSchemaReadsWhole) {
    test::GraphQLPeer github("github");
    HttpRequest request;
    request.method = HttpMethod{HttpMethodKind::POST, {}};
    request.url = github.url();
    request.headers = {{"Content-Type", "application/json"}};
    request.body = graphql_body_pretty_json(GraphQLRequestBody{std::string(INTROSPECTION_QUERY), std::nullopt, std::nullopt});
    auto client = build_http_client(request_config_default());
    ASSERT_TRUE(client);
    auto response = execute_request(*client, request);
    ASSERT_TRUE(response);
    EXPECT_GT(response->body.size(), 2'000'000u);

    // What the reply lists, read by another JSON reader.
    auto reply = nlohmann::json::parse(response->body);
    std::vector<std::string> expected;
    std::size_t fields = 0;
    for (const auto& t : reply["data"]["__schema"]["types"]) {
        const std::string name = t["name"];
        if (name.starts_with("__")) continue;
        expected.push_back(name);
        if (t["fields"].is_array()) fields += t["fields"].size();
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_GT(reply["data"]["__schema"]["types"].size(), 1600u);

    auto schema = read_introspection_reply(response->body);
    ASSERT_TRUE(schema) << app_error_display(schema.error());
    std::vector<std::string> names;
    std::size_t model_fields = 0;
    for (const auto& t : schema->types) {
        names.push_back(t.name);
        model_fields += t.fields.size();
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(model_fields, fields);
    EXPECT_EQ(schema->query_type, std::optional<std::string>("Query"));
    EXPECT_EQ(schema->mutation_type, std::optional<std::string>("Mutation"));
    auto repository = std::find_if(schema->types.begin(), schema->types.end(),
                                   [](const TypeInfo& t) { return t.name == "Repository"; });
    ASSERT_NE(repository, schema->types.end());
    EXPECT_EQ(repository->kind, TypeKind::Object);
    EXPECT_FALSE(repository->interfaces.empty());
}

}  // namespace
}  // namespace brimlet
