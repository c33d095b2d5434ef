#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brimlet::json {

// The first `bytes` bytes (all of it when shorter) of the pretty form that dump_pretty gives the JSON value the
// text holds, white space around it allowed; none when the text is no JSON value. The whole text is read to tell,
// in one pass without building the value, and only the beginning is written: a log that shows the start of a large
// message pays for reading it, not for writing it out again.
//
// The value is read as nlohmann's parser reads it (a leading byte order mark skipped, a NUL byte outside strings
// ending the text, no limit on nesting, integers beyond 64 bits read as doubles, a double beyond the range refused);
// only a key given twice in one object differs: both members are shown, as they came.
std::optional<std::string> text_to_pretty_prefix(std::string_view text, std::size_t bytes);

}  // namespace brimlet::json
