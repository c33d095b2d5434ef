#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/views/common/key_value_table.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {

struct RequestDocument;

// The name/value pairs of the URL text's own query (between its first "?" and the fragment), for every text: an
// absolute URL, one that starts with a placeholder or holds one in its query, one half typed. The parameter rows
// mirror that query, so a build takes the query from the rows and not from the URL text.
NameValuePairs mirrored_query_pairs(std::string_view url);

// Sets the URL text and keeps the rows one truth with it: the rows that have a key are its query's pairs. Rows that
// differ are replaced by the pairs (ids from 0), and a URL without pairs leaves no row with a key (rows without one
// are never sent and stay). Every path that puts a URL into a document goes through here, so the rows always
// mirror a typed query.
void set_url_and_mirror_query(RequestDocument& document, std::string url);

// The percent-encoded query of the rows that have a key, in row order; empty when none has.
std::string query_from_rows(const std::vector<KeyValueRow>& rows);

// Where a query is written: on the wire every byte a query may not hold is escaped; in the URL field the
// {{placeholders}} stay as typed, so that the field reads as the user wrote it.
enum class QueryFor : unsigned char { Wire, Field };

// The query of the rows that have a key, keeping the typed query's spelling: the whole typed query when the rows say
// exactly its pairs, else each row that a typed piece says as it was typed (a key without "=", a ":" or "/" left
// bare) and every other row percent-encoded. Bytes a query may not hold as typed are escaped either way.
std::string query_keeping_typed(std::string_view typed_query, const std::vector<KeyValueRow>& rows,
                                QueryFor written_for = QueryFor::Wire);

// The query of a URL text as typed: between the first "?" and the fragment; empty without one.
std::string_view typed_query(std::string_view url);

// After the rows changed: the URL's query becomes the rows' query (none when no row has a key), so the URL field
// shows the query that is sent.
void show_rows_query_in_url(RequestDocument& document);

// A document read from a stored request, whose URL and rows were stored apart, made to show in its URL the query
// the request sent when it was stored: a URL that is no absolute one (one that starts with a placeholder) sent its
// own query and then the rows, which now become the rows together; an absolute one sent the rows alone.
void show_stored_query(RequestDocument& document);

}  // namespace brimlet
