/*
 * Turns an answer's JSON into response records and writes those records back out as text for the
 * viewer or as compact JSON for history. The codec and record descriptions come first because
 * json::parse needs them declared before parse_graphql_response uses it. Both writers walk the
 * same errors, but the viewer's text leaves out empty parts while the history form writes them as
 * empty arrays or null.
 */
#include "ui/views/graphql_view/graphql_response.hpp"

#include <limits>
#include <utility>

#include <fmt/format.h>

#include "json/json.hpp"
#include "json/value_codec.hpp"
#include "util/ascii.hpp"
#include "util/overloaded.hpp"

namespace brimlet::json {

// Reads the next value into a general content first, because its type is known only afterwards,
// and then picks the alternative from what it holds. Text is moved into a Key; a value such as
// true ends in the invalid type error.
template <>
struct Codec<GraphQLPathSegment> {
    static constexpr std::string_view expecting = "a string or an index";
    template <class S>
    static Expected<GraphQLPathSegment> read(S& source) {
        auto content = source.read_content();
        if (!content) return fail(std::move(content.error()));
        if (auto* text = std::get_if<std::string>(&content->value)) return path_segment::Key{std::move(*text)};
        if (const auto* index = std::get_if<std::uint64_t>(&content->value)) {
            // The bound keeps the cast below lossless: 4294967295 passes, while 4294967296 is
            // reported as an invalid value instead of wrapping to 0.
            if (*index <= std::numeric_limits<std::uint32_t>::max()) {
                return path_segment::Index{static_cast<std::uint32_t>(*index)};
            }
            return fail(invalid_value(unexpected::unsigned_integer(*index), expecting));
        }
        return fail(invalid_type(describe(*content), expecting));
    }
};

template <>
struct Record<GraphQLLocation> {
    static constexpr std::string_view expecting = "struct GraphQLLocation";
    static constexpr auto members =
        std::make_tuple(member("line", &GraphQLLocation::line), member("column", &GraphQLLocation::column));
};

// Only the message lacks the defaulted mark, so an error may come without locations, path or
// extensions but not without its message.
template <>
struct Record<GraphQLError> {
    static constexpr std::string_view expecting = "struct GraphQLError";
    static constexpr auto members = std::make_tuple(
        member("message", &GraphQLError::message), member("locations", &GraphQLError::locations, defaulted),
        member("path", &GraphQLError::path, defaulted), member("extensions", &GraphQLError::extensions, defaulted));
};

// With both members defaulted, an object naming neither still reads, and graphql_response_text
// then shows it as "Empty response".
template <>
struct Record<GraphQLResponse> {
    static constexpr std::string_view expecting = "struct GraphQLResponse";
    static constexpr auto members = std::make_tuple(member("data", &GraphQLResponse::data, defaulted),
                                                    member("errors", &GraphQLResponse::errors, defaulted));
};

}  // namespace brimlet::json

namespace brimlet {

namespace {

std::string locations_text(const std::vector<GraphQLLocation>& locations) {
    std::string out;
    for (std::size_t i = 0; i < locations.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("line {} col {}", locations[i].line, locations[i].column);
    }
    return out;
}

// For reading only: keys go in unescaped, so a key that itself holds a dot looks like two
// segments. The history form keeps segments apart in an array.
std::string path_text(const std::vector<GraphQLPathSegment>& path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) out.push_back('.');
        std::visit(overloaded{[&](const path_segment::Key& key) { out += key.text; },
                              [&](const path_segment::Index& index) { out += fmt::format("{}", index.index); }},
                   path[i]);
    }
    return out;
}

// The JSON is put together by hand, so messages and keys must pass through append_json_string to
// be quoted and escaped, while indexes go in as bare numbers. Doubled braces in the format string
// stand for literal ones.
void append_error_json(std::string& out, const GraphQLError& error) {
    out += "{\"message\":";
    json::append_json_string(out, error.message);
    out += ",\"locations\":[";
    for (std::size_t i = 0; i < error.locations.size(); ++i) {
        if (i > 0) out.push_back(',');
        out += fmt::format("{{\"line\":{},\"column\":{}}}", error.locations[i].line, error.locations[i].column);
    }
    out += "],\"path\":[";
    for (std::size_t i = 0; i < error.path.size(); ++i) {
        if (i > 0) out.push_back(',');
        std::visit(overloaded{[&](const path_segment::Key& key) { json::append_json_string(out, key.text); },
                              [&](const path_segment::Index& index) { out += fmt::format("{}", index.index); }},
                   error.path[i]);
    }
    out += "],\"extensions\":";
    if (error.extensions) json::append_value(out, *error.extensions, -1, 0);
    else out += "null";
    out.push_back('}');
}

}  // namespace

json::Expected<GraphQLResponse> parse_graphql_response(std::string_view body) {
    return json::parse<GraphQLResponse>(body);
}

// The initializer follows the field order of GraphQLError: message, locations, path, extensions.
// Reordering those fields means changing this line too.
GraphQLResponse single_error_response(std::string message) {
    GraphQLResponse response;
    response.errors.push_back(GraphQLError{std::move(message), {}, {}, std::nullopt});
    return response;
}

std::string graphql_error_lines(const GraphQLResponse& response) {
    std::string lines;
    for (std::size_t i = 0; i < response.errors.size(); ++i) {
        const GraphQLError& error = response.errors[i];
        if (i > 0) lines.push_back('\n');
        lines += fmt::format("Error {}: {}", i + 1, error.message);
        if (!error.locations.empty()) lines += fmt::format(" at {}", locations_text(error.locations));
        if (!error.path.empty()) lines += fmt::format(" (path: {})", path_text(error.path));
        // What the server adds to say which error it is (a code, a class) is as much part of it as its message.
        if (error.extensions) {
            lines += " (extensions: ";
            json::append_value(lines, *error.extensions, -1, 0);
            lines += ')';
        }
    }
    return lines;
}

void append_text_part(std::string& text, std::string_view part) {
    if (!text.empty()) text += "\n\n";
    text += part;
}

// Emptiness is tested on the finished text, so the fallback appears only when neither errors nor
// data wrote anything.
std::string graphql_response_text(const GraphQLResponse& response) {
    std::string out = graphql_error_lines(response);
    if (response.data) append_text_part(out, json::value_to_pretty(*response.data));
    if (out.empty()) return "Empty response";
    return out;
}

// Repeated headers and the spelling of their names are kept; the input list is left unchanged.
HeaderList headers_without_content_type(const HeaderList& headers) {
    HeaderList out;
    for (const auto& [name, value] : headers) {
        if (!ascii_iequals(name, "content-type")) out.emplace_back(name, value);
    }
    return out;
}

// A response with neither data nor errors gives {"data":null,"errors":[]}.
std::string graphql_response_json(const GraphQLResponse& response) {
    std::string out = "{\"data\":";
    if (response.data) json::append_value(out, *response.data, -1, 0);
    else out += "null";
    out += ",\"errors\":[";
    for (std::size_t i = 0; i < response.errors.size(); ++i) {
        if (i > 0) out.push_back(',');
        append_error_json(out, response.errors[i]);
    }
    out += "]}";
    return out;
}

}  // namespace brimlet
