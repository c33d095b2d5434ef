#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brimlet::openapi {

struct EndpointParameter {
    std::string name;
    std::string location;  // the parameter's `in`
    std::optional<std::string> example;  // only an example that is a JSON string, without its quotes
    bool required = false;
};

// One operation of one path.
struct OpenApiEndpoint {
    std::string path;    // the path template as the document writes it
    std::string method;  // "GET", "POST", "PUT", "PATCH", "DELETE", "HEAD" or "OPTIONS"
    std::vector<std::string> tags;
    std::vector<EndpointParameter> parameters;  // the path item's, then the operation's own
    std::optional<std::string> operation_id;
    std::optional<std::string> summary;
    std::optional<std::string> body_example;  // pretty JSON
};

// What both versions convert to.
struct ConvertedSpec {
    std::string title;
    std::string base_url;
    std::vector<OpenApiEndpoint> endpoints;  // in the document's order of paths
};

}  // namespace brimlet::openapi
