#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brimlet {

// What the history keeps of one send, made when it starts: the request's JSON and its URL without any credential,
// and with the placeholder of each secret variable in place of its value.
struct RecordedRequest {
    std::optional<std::string> json;  // none when it could not be written
    std::string url;
    // Query pairs (name, value) whose value is left out of any URL the response names (a redirect keeps the query).
    std::vector<std::pair<std::string, std::string>> secret_query_pairs;
    bool operator==(const RecordedRequest&) const = default;
};

}  // namespace brimlet
