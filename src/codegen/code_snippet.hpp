#pragma once

#include <cstdint>
#include <string>

#include "data/http_request.hpp"

namespace brimlet {

enum class SnippetLanguage : std::uint8_t { Curl, Python, JavaScript, Rust };

std::string snippet_language_label(SnippetLanguage language);

// Ready-to-run code that sends the request. Every text from the request is quoted or escaped for the
// target language, so whatever the request holds the snippet sends exactly that request.
std::string generate_code_snippet(const HttpRequest& request, SnippetLanguage language);

}  // namespace brimlet
