/*
 * Converts a description while it is being read. convert passes a callback to
 * deserialize_openapi_spec, and each path item that arrives is turned into endpoints at once. What
 * needs the whole document, the base address and the bodies built from schemas, is filled in after
 * the read has succeeded. The two public converters share all this and differ only in the two
 * functions they pass: where the schemas are and how the address is formed.
 */
#include "openapi/convert.hpp"

#include <fmt/format.h>

#include "json/json.hpp"
#include "openapi/deserialize.hpp"
#include "openapi/schema_example.hpp"

namespace brimlet::openapi {

namespace {

bool is_absolute_url(std::string_view url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!alpha && !(i > 0 && other)) return false;
    }
    return true;
}

// With a default "h" for host alone, "{scheme}://{host}/v1" becomes "{scheme}://h/v1": a variable
// without a text default keeps its braces. Inserted text is not searched for further variables.
std::string with_variable_defaults(const std::string& url, ValueView variables) {
    std::string out;
    std::size_t i = 0;
    while (i < url.size()) {
        const std::size_t open = url.find('{', i);
        // A missing '{' makes close npos as well, so the one test below ends the loop for both a
        // missing and an unclosed brace.
        const std::size_t close = open == std::string::npos ? open : url.find('}', open);
        if (close == std::string::npos) break;
        out.append(url, i, open - i);
        const std::string name = url.substr(open + 1, close - open - 1);
        if (auto value = variables.member(name).member("default").text()) {
            out += *value;
        } else {
            out.append(url, open, close - open + 1);
        }
        i = close + 1;
    }
    // Adds what follows the last variable, including an unclosed '{' and the text before it.
    out.append(url, std::min(i, url.size()));
    return out;
}

std::vector<EndpointParameter> endpoint_parameters(const std::vector<Parameter>& path_parameters,
                                                   const std::vector<Parameter>& own) {
    std::vector<EndpointParameter> out;
    const auto add = [&](const Parameter& parameter) {
        std::optional<std::string> example;
        if (parameter.example) {
            if (const auto* text = std::get_if<std::string>(&parameter.example->value)) example = *text;
        }
        out.push_back({parameter.name, parameter.in, std::move(example), parameter.required});
    };
    for (const Parameter& shared : path_parameters) {
        // An operation's parameter replaces a shared one only if name and location both match;
        // "id" in the path and "id" in the query are both kept.
        const bool overridden = std::any_of(own.begin(), own.end(), [&](const Parameter& p) {
            return p.name == shared.name && p.in == shared.in;
        });
        if (!overridden) add(shared);
    }
    for (const Parameter& parameter : own) add(parameter);
    return out;
}

// Where an endpoint's body example comes from: an example the description gives, written out, or a schema to build
// one from once the whole description, and with it every schema a reference may name, has been read.
struct BodySource {
    std::optional<std::string> example;
    std::optional<Schema> schema;
};

// The JSON request body's, or a Swagger 2 body parameter's. What the operation holds is taken from it.
BodySource body_source(Operation& operation, const std::vector<Parameter>& path_parameters) {
    if (operation.request_body) {
        auto& content = operation.request_body->content;
        auto json = content.find("application/json");
        if (json == content.end()) return {};
        if (json->second.example) return {example_json_text(*json->second.example), std::nullopt};
        if (json->second.schema) return {std::nullopt, std::move(json->second.schema)};
        return {};
    }
    // Swagger 2 carries the body as a parameter; the path item's are shared by its operations, so copied.
    for (Parameter& parameter : operation.parameters) {
        // The first body parameter decides, even when it has neither example nor schema, and the
        // operation's own come before the path item's.
        if (parameter.in != "body") continue;
        if (parameter.example) return {example_json_text(*parameter.example), std::nullopt};
        return {std::nullopt, std::move(parameter.schema)};
    }
    for (const Parameter& parameter : path_parameters) {
        if (parameter.in != "body") continue;
        if (parameter.example) return {example_json_text(*parameter.example), std::nullopt};
        return {std::nullopt, parameter.schema};
    }
    return {};
}

// Visits the operations that are present in the fixed order of this table, not in the document's.
// The pointer type is taken from the item, so the operations keep its constness.
template <class Item, class F>
void for_each_operation(Item& item, F&& f) {
    const std::pair<std::string_view, decltype(&item.get)> all[] = {
        {"GET", &item.get},       {"POST", &item.post}, {"PUT", &item.put},         {"PATCH", &item.patch},
        {"DELETE", &item.delete_}, {"HEAD", &item.head}, {"OPTIONS", &item.options},
    };
    for (const auto& [method, operation] : all) {
        if (*operation) f(method, **operation);
    }
}

// Each path item becomes its endpoints as soon as it is read, and is dropped: the model of a large description's
// operations is never held whole. Body examples built from schemas wait for the end, when all schemas are known.
Result<ConvertedSpec> convert(ValueView document, const SchemaMap* (*schema_map)(const OpenApiSpec&),
                              std::string (*address)(const OpenApiSpec&, ValueView)) {
    ConvertedSpec out;
    // An index and not a pointer, because out.endpoints moves its elements as it grows.
    std::vector<std::pair<std::size_t, Schema>> body_schemas;  // by endpoint index, in the endpoints' order
    auto spec = deserialize_openapi_spec(document, [&](std::string path, PathItem item) {
        for_each_operation(item, [&](std::string_view method, Operation& operation) {
            OpenApiEndpoint endpoint;
            // Copied, since every operation of the item needs the path, while the operation's own
            // fields can be moved out.
            endpoint.path = path;
            endpoint.method = std::string(method);
            endpoint.tags = std::move(operation.tags);
            endpoint.parameters = endpoint_parameters(item.parameters, operation.parameters);
            endpoint.operation_id = std::move(operation.operation_id);
            endpoint.summary = std::move(operation.summary);
            BodySource body = body_source(operation, item.parameters);
            endpoint.body_example = std::move(body.example);
            // Has to come before the push_back: the current size is the index this endpoint is
            // about to get, 2 for the third one.
            if (body.schema) body_schemas.emplace_back(out.endpoints.size(), std::move(*body.schema));
            out.endpoints.push_back(std::move(endpoint));
        });
    });
    if (!spec) return fail(parse_error(fmt::format("Failed to parse spec: {}", spec.error().message)));
    out.title = std::move(spec->info.title);
    out.base_url = address(*spec, document);
    // Points into *spec, which therefore has to stay alive and unmoved until the loop below is
    // done.
    const SchemaMap* schemas = schema_map(*spec);
    // One budget is passed to every example of the document. The value is not null here, as
    // deserialize_openapi_spec fails on a null one and the error was returned above.
    ExampleBudget examples = example_budget_for(*document.value);
    for (auto& [index, schema] : body_schemas) {
        out.endpoints[index].body_example = example_from_schema(schema, schemas, examples);
        // Releases each schema as soon as its example exists, instead of holding all of them until
        // the end.
        schema = Schema();
    }
    return out;
}

}  // namespace

// Variables go in first, because a default may supply the scheme. After that "//h/v1" gets
// "https:" in front, "/v1" and "v1" both become "{{baseUrl}}/v1", and an empty address becomes the
// placeholder alone.
std::string openapi3_base_url(const std::string& url, ValueView variables) {
    std::string address = with_variable_defaults(url, variables);
    if (is_absolute_url(address)) return address;
    if (address.starts_with("//")) return "https:" + address;
    if (address.empty() || address.starts_with('/')) return std::string(base_url_placeholder) + address;
    return fmt::format("{}/{}", base_url_placeholder, address);
}

Result<ConvertedSpec> convert_openapi3(ValueView document) {
    // Neither lambda captures anything, which is what allows them to convert to the function
    // pointers convert takes.
    return convert(
        document,
        [](const OpenApiSpec& spec) -> const SchemaMap* {
            return spec.components && spec.components->schemas ? &*spec.components->schemas : nullptr;
        },
        [](const OpenApiSpec& spec, ValueView value) {
            if (spec.servers.empty()) return std::string(local_default_address);
            // The variables are looked up in the document itself; child(0) is the same server as
            // servers.front().
            return openapi3_base_url(spec.servers.front().url, value.member("servers").child(0).member("variables"));
        });
}

Result<ConvertedSpec> convert_swagger2(ValueView document) {
    return convert(
        document,
        [](const OpenApiSpec& spec) -> const SchemaMap* { return spec.definitions ? &*spec.definitions : nullptr; },
        [](const OpenApiSpec&, ValueView value) {
            // Without a text host the default address is used and schemes and basePath are
            // ignored. Host "h", schemes ["http", "https"] and basePath "/v1" give scheme http,
            // the first listed, followed by "h/v1". A first scheme that is not text leaves https.
            const auto host = value.member("host").text();
            if (!host) return std::string(local_default_address);
            std::string scheme = "https";
            if (const auto* schemes = value.member("schemes").array(); schemes && !schemes->empty()) {
                if (auto first = value.member("schemes").child(0).text()) scheme = *first;
            }
            const std::string base_path = value.member("basePath").text().value_or("/");
            return fmt::format("{}://{}{}", scheme, *host, base_path);
        });
}

}  // namespace brimlet::openapi
