#pragma once

// Edits of the query text that the tab makes itself: completions of the word at the end and the prettifier.

#include <string>
#include <string_view>
#include <vector>

#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet {

// Where the word at the end of the text begins: just after the last white-space character or "(", ":", "{"; 0
// when there is none.
std::size_t end_word_start(std::string_view text);

// The first `limit` type and field names of the schema that begin with the word at the end of `query` (case
// matters), each once, in byte order.
std::vector<std::string> completion_suggestions(const SchemaInfo& schema, std::string_view query, std::size_t limit);

// The word at the end of `query` replaced by `suggestion`.
std::string apply_suggestion(std::string_view query, std::string_view suggestion);

// Lays the query out: a line break and one more level of two-space indentation after "{" and "(", back a level
// before "}" and ")", a line break after ",", white space runs folded; strings and comments copied as they are.
// Levels beyond the sixteenth are indented like the sixteenth.
std::string prettify_query(std::string_view query);

}  // namespace brimlet
