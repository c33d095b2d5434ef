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

std::string with_variable_defaults(const std::string& url, ValueView variables) {
    std::string out;
    std::size_t i = 0;
    while (i < url.size()) {
        const std::size_t open = url.find('{', i);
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
        const bool overridden = std::any_of(own.begin(), own.end(), [&](const Parameter& p) {
            return p.name == shared.name && p.in == shared.in;
        });
        if (!overridden) add(shared);
    }
    for (const Parameter& parameter : own) add(parameter);
    return out;
}

std::optional<std::string> body_example(const Operation& operation, const std::vector<Parameter>& path_parameters,
                                        const SchemaMap* schemas, ExampleBudget& examples) {
    if (operation.request_body) {
        const auto& content = operation.request_body->content;
        auto json = content.find("application/json");
        if (json == content.end()) return std::nullopt;
        if (json->second.example) return example_json_text(*json->second.example);
        if (json->second.schema) return example_from_schema(*json->second.schema, schemas, examples);
        return std::nullopt;
    }
    // Swagger 2 carries the body as a parameter.
    for (const auto* list : {&operation.parameters, &path_parameters}) {
        for (const Parameter& parameter : *list) {
            if (parameter.in != "body") continue;
            if (parameter.example) return example_json_text(*parameter.example);
            if (parameter.schema) return example_from_schema(*parameter.schema, schemas, examples);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

Result<ConvertedSpec> convert(ValueView document, const SchemaMap* (*schema_map)(const OpenApiSpec&),
                              std::string (*address)(const OpenApiSpec&, ValueView)) {
    auto spec = deserialize_openapi_spec(document);
    if (!spec) return fail(parse_error(fmt::format("Failed to parse spec: {}", spec.error().message)));
    ConvertedSpec out;
    out.title = spec->info.title;
    out.base_url = address(*spec, document);
    const SchemaMap* schemas = schema_map(*spec);
    ExampleBudget examples = example_budget_for(*document.value);
    for (const auto& [path, item] : spec->paths) {
        for (const auto& [method, operation] : path_item_operations(item)) {
            out.endpoints.push_back(build_openapi_endpoint(path, method, *operation, item.parameters, schemas, examples));
        }
    }
    return out;
}

}  // namespace

std::string openapi3_base_url(const std::string& url, ValueView variables) {
    std::string address = with_variable_defaults(url, variables);
    if (is_absolute_url(address)) return address;
    if (address.starts_with("//")) return "https:" + address;
    if (address.empty() || address.starts_with('/')) return std::string(base_url_placeholder) + address;
    return fmt::format("{}/{}", base_url_placeholder, address);
}

Result<ConvertedSpec> convert_openapi3(ValueView document) {
    return convert(
        document,
        [](const OpenApiSpec& spec) -> const SchemaMap* {
            return spec.components && spec.components->schemas ? &*spec.components->schemas : nullptr;
        },
        [](const OpenApiSpec& spec, ValueView value) {
            if (spec.servers.empty()) return std::string(local_default_address);
            return openapi3_base_url(spec.servers.front().url, value.member("servers").child(0).member("variables"));
        });
}

Result<ConvertedSpec> convert_swagger2(ValueView document) {
    return convert(
        document,
        [](const OpenApiSpec& spec) -> const SchemaMap* { return spec.definitions ? &*spec.definitions : nullptr; },
        [](const OpenApiSpec&, ValueView value) {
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

std::vector<std::pair<std::string_view, const Operation*>> path_item_operations(const PathItem& item) {
    std::vector<std::pair<std::string_view, const Operation*>> out;
    const std::pair<std::string_view, const std::optional<Operation>*> all[] = {
        {"GET", &item.get},       {"POST", &item.post}, {"PUT", &item.put},         {"PATCH", &item.patch},
        {"DELETE", &item.delete_}, {"HEAD", &item.head}, {"OPTIONS", &item.options},
    };
    for (const auto& [method, operation] : all) {
        if (*operation) out.emplace_back(method, &**operation);
    }
    return out;
}

OpenApiEndpoint build_openapi_endpoint(const std::string& path, std::string_view method, const Operation& operation,
                                       const std::vector<Parameter>& path_parameters, const SchemaMap* schemas,
                                       ExampleBudget& examples) {
    OpenApiEndpoint endpoint;
    endpoint.path = path;
    endpoint.method = std::string(method);
    endpoint.tags = operation.tags;
    endpoint.parameters = endpoint_parameters(path_parameters, operation.parameters);
    endpoint.operation_id = operation.operation_id;
    endpoint.summary = operation.summary;
    endpoint.body_example = body_example(operation, path_parameters, schemas, examples);
    return endpoint;
}

}  // namespace brimlet::openapi
