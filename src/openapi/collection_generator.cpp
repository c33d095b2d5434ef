/*
 * Works in two steps: endpoints are first sorted into groups by pointer, then each group is turned
 * into requests that land in a folder or at the root. A request is put together from independent
 * parts, its name, URL, headers, query pairs and body, and the path is cut by the same segment
 * walk for both name and URL.
 */
#include "openapi/collection_generator.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

namespace brimlet::openapi {

namespace {

// Compares upper-case methods only; HEAD and OPTIONS fall through to "Request".
std::string_view verb_word(std::string_view method) {
    if (method == "GET") return "Get";
    if (method == "POST") return "Create";
    if (method == "PUT") return "Update";
    if (method == "PATCH") return "Patch";
    if (method == "DELETE") return "Delete";
    return "Request";
}

// Empty segments are passed on too: "/pets/{id}" yields "", "pets" and "{id}", with the flag true
// for the last alone. An empty path yields one empty segment.
template <class F>
void for_each_segment(std::string_view path, F&& f) {
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        f(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start),
          slash == std::string_view::npos);
        if (slash == std::string_view::npos) return;
        start = slash + 1;
    }
}

// Without an operation id or summary the name is built from the path, leaving out its variables:
// GET "/pets/{id}/toys" becomes "GetPetsToys".
std::string request_name(const OpenApiEndpoint& endpoint) {
    if (endpoint.operation_id) return *endpoint.operation_id;
    if (endpoint.summary) return *endpoint.summary;
    std::string name(verb_word(endpoint.method));
    for_each_segment(endpoint.path, [&](std::string_view segment, bool) {
        if (!segment.empty() && !segment.starts_with('{')) name += capitalize_first(segment);
    });
    return name;
}

// Each whole "{name}" segment becomes the variable placeholder "{{name}}".
std::string converted_path(std::string_view path) {
    std::string out;
    for_each_segment(path, [&](std::string_view segment, bool last) {
        // The size test guards front() and back(), which are undefined on the empty segment before
        // a leading slash. A segment such as "{id}.json" is copied unchanged.
        if (segment.size() >= 2 && segment.front() == '{' && segment.back() == '}') {
            // In a format string a doubled brace prints one brace, so four print two and the inner
            // pair takes the name.
            out += fmt::format("{{{{{}}}}}", segment.substr(1, segment.size() - 2));
        } else {
            out += segment;
        }
        if (!last) out += '/';
    });
    return out;
}

// Exactly one slash joins the two: "{{baseUrl}}/" with "/pets" or "pets" gives "{{baseUrl}}/pets".
std::string request_url(std::string_view base_url, std::string_view path) {
    std::string base(base_url);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string converted = converted_path(path);
    if (converted.starts_with('/')) return base + converted;
    return base + "/" + converted;
}

OpenApiRequest generated_request(const OpenApiEndpoint& endpoint, std::string_view base_url) {
    NameValuePairs headers{{"Accept", "application/json"}};
    const bool sends_body = endpoint.method == "POST" || endpoint.method == "PUT" || endpoint.method == "PATCH";
    if (sends_body && endpoint.body_example) headers.emplace_back("Content-Type", "application/json");
    NameValuePairs params;
    for (const auto& parameter : endpoint.parameters) {
        // Path parameters already stand in the URL as placeholders; header and cookie parameters
        // are left out.
        if (parameter.location != "query") continue;
        // A required parameter is listed even without a text example, for the user to fill in.
        if (parameter.example) {
            params.emplace_back(parameter.name, *parameter.example);
        } else if (parameter.required) {
            params.emplace_back(parameter.name, std::string());
        }
    }
    return {request_name(endpoint), endpoint.method, request_url(base_url, endpoint.path), std::move(headers),
            std::move(params), endpoint.body_example};
}

}  // namespace

std::string capitalize_first(std::string_view text) {
    std::string out(text);
    // Changes ASCII letters only, so the bytes of a UTF-8 character stay intact.
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

OpenApiCollection generate_openapi_collection(const ConvertedSpec& spec) {
    OpenApiCollection collection;
    collection.name = fmt::format("{} (OpenAPI)", spec.title);
    // Group names in ascending byte order; endpoints keep their order within a group.
    std::map<std::string, std::vector<const OpenApiEndpoint*>> groups;
    for (const auto& endpoint : spec.endpoints) {
        groups[endpoint.tags.empty() ? std::string("default") : endpoint.tags.front()].push_back(&endpoint);
    }
    // A single tag with three endpoints stays at the root, with four it gets a folder; two tags
    // get folders whatever their size.
    const bool folders = groups.size() > 1 || (groups.size() == 1 && groups.begin()->second.size() >= 4);
    for (const auto& [name, endpoints] : groups) {
        std::vector<OpenApiRequest> requests;
        requests.reserve(endpoints.size());
        for (const auto* endpoint : endpoints) requests.push_back(generated_request(*endpoint, spec.base_url));
        if (folders) {
            collection.folders.push_back(OpenApiFolder{name, std::move(requests)});
        } else {
            // Assigning loses nothing, because without folders there is at most one group.
            collection.requests = std::move(requests);
        }
    }
    return collection;
}

}  // namespace brimlet::openapi
