#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/http_request.hpp"

namespace brimlet {

// What the viewer shows for one response.
struct ResponseDisplay {
    std::string content_type;                          // "unknown" without a content-type header
    std::string text;                                  // pretty JSON, the body, or the image notice; cut when long
    bool image = false;                                // the body's bytes are a picture to preview
    bool cut = false;                                  // `text` is only the start of what the response reads as
};

inline constexpr std::size_t json_pretty_print_limit = 50'000;
inline constexpr std::size_t display_text_limit = 200'000;

std::string unknown_content_type();

ResponseDisplay prepare_response_display(const HttpResponse& response);

// The text prepare_response_display shows, whole: what a copy of a response cut on screen takes.
std::string whole_response_text(const HttpResponse& response);

// The text as the viewer shows it: whole up to display_text_limit characters; past that its first
// display_text_limit characters and a line that gives the response's `total_bytes`.
std::string cut_display_text(std::string text, std::uint64_t total_bytes);

// Pretty JSON as the viewer and exports show it: keys sorted, two-space indent; nothing when it is no JSON.
std::optional<std::string> pretty_json(std::string_view text);

}  // namespace brimlet
