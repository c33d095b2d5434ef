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

// The text as the viewer shows it: whole up to display_text_limit characters; past that cut_text_with_notice.
std::string cut_display_text(std::string text, std::uint64_t total_bytes);

// The first display_text_limit characters of a text (all of it when shorter) and a line that gives the whole
// `total_bytes`: how the viewer shows a text it has only the beginning of.
std::string cut_text_with_notice(std::string_view text, std::uint64_t total_bytes);

}  // namespace brimlet
