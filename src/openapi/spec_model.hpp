#pragma once

// The parts of an OpenAPI 3 or Swagger 2 description that the import reads. One model serves both versions; a
// member that one version lacks is absent.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/content.hpp"

namespace brimlet::openapi {

// A map that keeps the document's order of its keys (one entry per key).
template <class T>
struct Named {
    std::string name;
    T value;
};
template <class T>
using OrderedMap = std::vector<Named<T>>;

struct Schema {
    std::optional<std::string> type;  // of a type list, the first type that is not "null"
    std::optional<std::string> format;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<OrderedMap<Schema>> properties;
    std::shared_ptr<const Schema> items;  // held by reference: a schema holds schemas to any depth
    std::vector<std::string> required;
    std::optional<json::Content> example;
    std::optional<std::string> ref;  // `$ref`, as written
    std::optional<std::vector<Schema>> all_of;
    std::optional<std::vector<Schema>> one_of;
    std::optional<std::vector<Schema>> any_of;
    std::optional<std::vector<json::Content>> enum_values;
};

using SchemaMap = std::map<std::string, Schema>;

struct Info {
    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> version;
};

struct Server {
    std::string url;
    std::optional<std::string> description;
};

struct Tag {
    std::string name;
    std::optional<std::string> description;
};

struct Parameter {
    std::string name;
    std::string in;  // "query", "path", "header", "cookie", or Swagger 2's "body" and "formData"
    std::optional<std::string> description;
    bool required = false;
    std::optional<Schema> schema;
    std::optional<std::string> type;  // Swagger 2's inline type
    std::optional<json::Content> example;
};

struct MediaType {
    std::optional<Schema> schema;
    std::optional<json::Content> example;
};

struct RequestBody {
    std::optional<std::string> description;
    std::map<std::string, MediaType> content;
    bool required = false;
};

struct Response {
    std::optional<std::string> description;
    std::map<std::string, MediaType> content;
};

struct Operation {
    std::optional<std::string> summary;
    std::optional<std::string> description;
    std::optional<std::string> operation_id;
    std::vector<std::string> tags;
    std::vector<Parameter> parameters;
    std::optional<RequestBody> request_body;
    std::map<std::string, Response> responses;
    bool deprecated = false;
    std::vector<std::map<std::string, std::vector<std::string>>> security;
};

struct PathItem {
    std::optional<Operation> get;
    std::optional<Operation> post;
    std::optional<Operation> put;
    std::optional<Operation> patch;
    std::optional<Operation> delete_;
    std::optional<Operation> head;
    std::optional<Operation> options;
    std::vector<Parameter> parameters;
};

struct Components {
    std::optional<SchemaMap> schemas;
};

struct OpenApiSpec {
    std::optional<std::string> openapi;
    std::optional<std::string> swagger;
    Info info;
    std::vector<Server> servers;
    OrderedMap<PathItem> paths;  // keyed by path template, in the document's order
    std::optional<Components> components;
    std::optional<SchemaMap> definitions;
    std::vector<Tag> tags;
};

}  // namespace brimlet::openapi
