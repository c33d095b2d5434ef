#pragma once

// Turns the endpoints of a description into a collection of plain requests, grouped into folders by each
// endpoint's first tag.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "openapi/converted_spec.hpp"
#include "util/url_encoding.hpp"

namespace brimlet::openapi {

// One endpoint as a request: the URL without its query, whose pairs are `params`.
struct OpenApiRequest {
    std::string name;
    std::string method;
    std::string url;
    NameValuePairs headers;
    NameValuePairs params;
    std::optional<std::string> json_body;
    bool operator==(const OpenApiRequest&) const = default;
};

struct OpenApiFolder {
    std::string name;
    std::vector<OpenApiRequest> requests;
    bool operator==(const OpenApiFolder&) const = default;
};

struct OpenApiCollection {
    std::string name;
    std::vector<OpenApiFolder> folders;    // in folder order
    std::vector<OpenApiRequest> requests;  // at the collection's root
    bool operator==(const OpenApiCollection&) const = default;
};

std::string capitalize_first(std::string_view text);

OpenApiCollection generate_openapi_collection(const ConvertedSpec& spec);

}  // namespace brimlet::openapi
