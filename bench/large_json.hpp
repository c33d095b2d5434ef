#pragma once

// Large JSON texts and the response that carries one, for the benchmarks that show or store big responses.

#include <cstddef>
#include <string>

#include <fmt/format.h>

#include "data/http_method.hpp"
#include "data/http_request.hpp"

namespace brimlet::bench {

// A JSON array of records, either on one line (as APIs send it) or one member per line.
inline std::string json_of_size(std::size_t bytes, bool one_line) {
    std::string text = "[";
    const char* separator = one_line ? "" : "\n  ";
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        if (i > 0) text += ",";
        text += fmt::format(R"({}{{"id": {}, "name": "item {}", "tags": ["a", "b"], "active": {}, "score": {}.5}})",
                            separator, i, i, i % 2 == 0 ? "true" : "false", i % 97);
    }
    text += one_line ? "]" : "\n]";
    return text;
}

// A 200 answer to a GET with `body` as its JSON.
inline HttpResponse json_response(const std::string& body) {
    HttpResponse response;
    response.url = "http://127.0.0.1:8080/items";
    response.method = parse_http_method("GET");
    response.status = 200;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body;
    response.duration = Duration::from_millis(120);
    response.size = body.size();
    return response;
}

}  // namespace brimlet::bench
