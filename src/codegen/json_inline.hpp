#pragma once

#include <string_view>

namespace brimlet {

enum class JsonCodeTarget { Python, JavaScript, Rust };

// True when the JSON text, written as a value in the target language and serialised again there, means
// exactly what the text means: every number keeps its value (JavaScript and Rust lose integers past their
// exact range, every language rounds decimals past 15 significant digits), no object repeats a key (the
// last would win) or, in JavaScript, names "__proto__", and in Rust the value stays within what the json!
// macro expands. False for a text that is no JSON.
bool json_inlines_exactly(std::string_view json, JsonCodeTarget target);

}  // namespace brimlet
