/*
 * Ties the Postman records to their JSON through constexpr tables: a Record specialization pairs
 * JSON names with field pointers, plus marks such as defaulted and omit_when_empty. Where a field
 * accepts more than one JSON shape, its table entry names a codec struct with static read and
 * write functions. Such a reader peeks at the next value with next_kind, converts the special
 * shape itself and leaves the other kinds to an ordinary reader. Writing goes to one normal shape
 * whatever was read, so a round trip can change the form of the JSON. Order matters in the file:
 * helper tables come first, then the codecs that read through them, then the tables that name
 * those codecs.
 */
#pragma once

// The JSON members of the Postman records, declared once for reading and writing.

#include <optional>
#include <string>
#include <vector>

#include "import/postman.hpp"
#include "import/postman_codecs.hpp"
#include "json/json.hpp"

namespace brimlet {

// The published format's text shapes, turned into the records they stand for.
PostmanRequest postman_request_from_text(std::string url);
// This function and postman_request_from_text are used by address as template arguments of OrText
// further down, so a changed signature has to fit there as well.
PostmanUrl postman_url_from_text(std::string raw);
// "Name: value" lines.
std::vector<PostmanHeader> postman_headers_from_text(std::string_view text);
// "/v1/items" as the segments v1 and items.
std::vector<std::string> postman_path_from_text(std::string_view text);

}  // namespace brimlet

namespace brimlet::json {

namespace postman {

// A description object; only its content is kept.
struct Description {
    // Not optional: once an object was read the description counts as present, even when this text
    // is empty.
    std::string content;
};

// A path segment object ({"type": ..., "value": ...}); only its value is kept.
struct PathSegment {
    std::string value;
};

}  // namespace postman

// Stands ahead of DescriptionText because that codec reads through Codec<Description>, and a
// specialization must be declared before the first use that would instantiate the general
// template.
template <>
struct Record<postman::Description> {
    static constexpr std::string_view expecting = "struct Description";
    static constexpr auto members =
        std::make_tuple(member<postman::NullableText>("content", &postman::Description::content, defaulted));
};

// Needed before SegmentText for the same reason. Members of a segment object other than value have
// no entry here, so they have no field to land in and are not written back.
template <>
struct Record<postman::PathSegment> {
    static constexpr std::string_view expecting = "struct PathSegment";
    static constexpr auto members =
        std::make_tuple(member<postman::NullableText>("value", &postman::PathSegment::value, defaulted));
};

namespace postman {

// A text, a description object (its content) or null.
struct DescriptionText {
    // The kind is checked before anything is read, since the object and the text need different
    // readers. An error inside the object is passed on and fails the whole description.
    template <class S>
    static Expected<std::optional<std::string>> read(S& source) {
        if (next_kind(source) == Next::Object) {
            auto description = Codec<Description>::read(source);
            if (!description) return fail(std::move(description.error()));
            return std::optional<std::string>(std::move(description->content));
        }
        return read_optional_string(source);
    }
    // Writes from the bare text, so a description that came in as an object goes out without the
    // object around it.
    static nlohmann::ordered_json write(const std::optional<std::string>& value) {
        return Codec<std::optional<std::string>>::write(value);
    }
};

// Host labels: a list of texts, one text, or null.
struct HostLabels {
    // A single text becomes a list of one label and is not cut at its dots: "api.example.com"
    // gives {"api.example.com"}, while postman_url_from_raw would give three labels. Joining the
    // labels with "." yields the same text either way, but code that counts or compares labels
    // sees a difference.
    template <class S>
    static Expected<std::optional<std::vector<std::string>>> read(S& source) {
        if (next_kind(source) == Next::String) {
            auto text = source.read_string("a string");
            if (!text) return fail(std::move(text.error()));
            return std::optional<std::vector<std::string>>(std::vector<std::string>{std::move(*text)});
        }
        // Lists and null end up here, and so does a value of a wrong kind, whose error then comes
        // from the ordinary codec.
        return Codec<std::optional<std::vector<std::string>>>::read(source);
    }
    static nlohmann::ordered_json write(const std::optional<std::vector<std::string>>& value) {
        return Codec<std::optional<std::vector<std::string>>>::write(value);
    }
};

// One path segment: a text or a segment object.
struct SegmentText {
    // Gives a bare string for both shapes, so a list may mix them: ["v1", {"value": "items"}] is
    // read as v1 and items. Which shape a segment had is not remembered.
    template <class S>
    static Expected<std::string> read(S& source) {
        if (next_kind(source) == Next::Object) {
            auto segment = Codec<PathSegment>::read(source);
            if (!segment) return fail(std::move(segment.error()));
            return std::move(segment->value);
        }
        return source.read_string("a string");
    }
    // Segments are written as plain texts, also those that were read from objects.
    static nlohmann::ordered_json write(const std::string& value) { return value; }
};

// Path segments: a list of segments, one text holding the path, or null.
struct PathSegments {
    using List = std::vector<std::string>;
    // Has three routes: a text is cut up by postman_path_from_text, a list is read segment by
    // segment, and what remains, null included, goes to the optional codec. The first two always
    // give a present list, even an empty one.
    template <class S>
    static Expected<std::optional<List>> read(S& source) {
        const Next next = next_kind(source);
        if (next == Next::String) {
            auto text = source.read_string("a string");
            if (!text) return fail(std::move(text.error()));
            return std::optional<List>(postman_path_from_text(*text));
        }
        // Lists must be caught here rather than left to the last line, because only this route
        // reads the elements with SegmentText and so accepts segment objects among them.
        if (next == Next::Array) {
            auto segments = ListOf<std::string, SegmentText>::read(source);
            if (!segments) return fail(std::move(segments.error()));
            return std::optional<List>(std::move(*segments));
        }
        return Codec<std::optional<List>>::read(source);
    }
    // The path is written from the segment list, so one that was read as a single text does not
    // return to that form.
    static nlohmann::ordered_json write(const std::optional<List>& value) { return Codec<std::optional<List>>::write(value); }
};

// A file part's source: a path, a list of paths (the first is taken) or null.
struct SourcePath {
    // The list is read as a whole before its first path is taken, so a bad element further on
    // fails the read although its value would have been dropped.
    template <class S>
    static Expected<std::optional<std::string>> read(S& source) {
        if (next_kind(source) == Next::Array) {
            auto paths = ListOf<std::string, NullableText>::read(source);
            if (!paths) return fail(std::move(paths.error()));
            // An empty list means no source, the same result as null; the check also keeps front()
            // from being called on an empty vector.
            if (paths->empty()) return std::optional<std::string>();
            // Later paths are dropped here: ["a.txt", "b.txt"] leaves a.txt, and writing the
            // record back gives that one path as a text.
            return std::optional<std::string>(std::move(paths->front()));
        }
        return read_optional_string(source);
    }
    static nlohmann::ordered_json write(const std::optional<std::string>& value) {
        return Codec<std::optional<std::string>>::write(value);
    }
};

// Headers: a list of header objects, or one text of "Name: value" lines.
struct HeaderList {
    // The result is a plain vector, not an optional, so the record cannot tell a missing header
    // member from an empty list.
    template <class S>
    static Expected<std::vector<PostmanHeader>> read(S& source) {
        if (next_kind(source) == Next::String) {
            auto text = source.read_string("a string");
            if (!text) return fail(std::move(text.error()));
            return postman_headers_from_text(*text);
        }
        return Codec<std::vector<PostmanHeader>>::read(source);
    }
    // Headers that came as one text are written as a list of header objects.
    static nlohmann::ordered_json write(const std::vector<PostmanHeader>& value) {
        return Codec<std::vector<PostmanHeader>>::write(value);
    }
};

// Auth attributes: a list of {key, value} objects, or (the older form) one object of key: value members.
struct AuthAttributes {
    using List = std::vector<PostmanAuthAttribute>;
    // Collects the older object form as a list, one attribute for each member: {"username": "ann",
    // "password": "x"} gives two attributes in the order the map yields them. Nothing is merged or
    // looked up, so a key that the map yields twice gives two entries.
    struct MapVisitor {
        using value_type = List;
        static std::string_view expecting() { return "a map"; }
        template <class M>
        Expected<List> visit_map(M& map) {
            List out;
            while (true) {
                auto key = map.next_key();
                // Two levels are tested: a failed result is a read error, while a good result
                // holding no key marks the end of the object and is the only way to finish with a
                // list.
                if (!key) return fail(std::move(key.error()));
                if (!*key) return out;
                // The value is read before the next key is asked for, which keeps each pair
                // together. LenientText is the same reader that the list form uses for its values,
                // so both forms treat them alike.
                auto value = map.value([](auto& s) { return LenientText::read(s); });
                if (!value) return fail(std::move(value.error()));
                // The braces fill the attribute by position as key, value and type, so this line
                // depends on the field order of PostmanAuthAttribute. The object form carries no
                // type, hence nullopt.
                out.push_back({std::move(**key), std::move(*value), std::nullopt});
            }
        }
    };
    // An empty object gives a present but empty list, which stays distinct from no list at all.
    template <class S>
    static Expected<std::optional<List>> read(S& source) {
        if (next_kind(source) == Next::Object) {
            MapVisitor visitor;
            auto list = source.read_map(visitor);
            if (!list) return fail(std::move(list.error()));
            return std::optional<List>(std::move(*list));
        }
        return Codec<std::optional<List>>::read(source);
    }
    // Writes from the attribute list, so the older object form is turned into the newer one on a
    // round trip.
    static nlohmann::ordered_json write(const std::optional<List>& value) { return Codec<std::optional<List>>::write(value); }
};

using RequestOrText = OrText<PostmanRequest, &postman_request_from_text>;
using UrlOrText = OrText<PostmanUrl, &postman_url_from_text>;

}  // namespace postman

// Only name lacks the defaulted mark, so it is the one member that has to be there; description
// and schema may be missing and are left out again when empty.
template <>
struct Record<PostmanInfo> {
    static constexpr std::string_view expecting = "struct PostmanInfo";
    static constexpr std::string_view length_expecting = "struct PostmanInfo with 2 elements";
    static constexpr auto members = std::make_tuple(
        member("name", &PostmanInfo::name),
        member<postman::DescriptionText>("description", &PostmanInfo::description, defaulted, omit_when_empty),
        member<postman::TextIfText>("schema", &PostmanInfo::schema, defaulted, omit_when_empty));
};

// Also describes the entries of an urlencoded body, see PostmanBody below, so a change made for
// headers changes form fields too.
template <>
struct Record<PostmanHeader> {
    static constexpr std::string_view expecting = "struct PostmanHeader";
    static constexpr std::string_view length_expecting = "struct PostmanHeader with 2 elements";
    static constexpr auto members = std::make_tuple(
        member("key", &PostmanHeader::key),
        member<postman::NullableText>("value", &PostmanHeader::value, defaulted),
        member("disabled", &PostmanHeader::disabled, defaulted, omit_when_empty));
};

// Differs from a header in that key is defaulted and goes through NullableText, so a parameter may
// come without a key.
template <>
struct Record<PostmanQueryParam> {
    static constexpr std::string_view expecting = "struct PostmanQueryParam";
    static constexpr std::string_view length_expecting = "struct PostmanQueryParam with 2 elements";
    static constexpr auto members = std::make_tuple(
        member<postman::NullableText>("key", &PostmanQueryParam::key, defaulted),
        member<postman::NullableText>("value", &PostmanQueryParam::value, defaulted),
        member("disabled", &PostmanQueryParam::disabled, defaulted, omit_when_empty));
};

// Text parts use value and file parts use src, but the table does not enforce that: both are read
// if present, and type is kept as plain data.
template <>
struct Record<PostmanFormParam> {
    static constexpr std::string_view expecting = "struct PostmanFormParam";
    static constexpr auto members = std::make_tuple(
        member<postman::NullableText>("key", &PostmanFormParam::key, defaulted),
        member<postman::LenientText>("value", &PostmanFormParam::value, defaulted),
        member<postman::TextIfText>("type", &PostmanFormParam::type, defaulted, omit_when_empty),
        member<postman::SourcePath>("src", &PostmanFormParam::src, defaulted, omit_when_empty),
        member("disabled", &PostmanFormParam::disabled, defaulted, omit_when_empty),
        member<postman::TextIfText>("contentType", &PostmanFormParam::content_type, defaulted, omit_when_empty));
};

// Both members are optional, and each has its own reader: query is kept through TextIfText,
// variables through OptionalLenientText.
template <>
struct Record<PostmanGraphQL> {
    static constexpr std::string_view expecting = "struct PostmanGraphQL";
    static constexpr auto members = std::make_tuple(
        member<postman::TextIfText>("query", &PostmanGraphQL::query, defaulted, omit_when_empty),
        member<postman::OptionalLenientText>("variables", &PostmanGraphQL::variables, defaulted, omit_when_empty));
};

// Shares SourcePath with the form parts, so a list of paths is cut down to its first here as well.
template <>
struct Record<PostmanFileBody> {
    static constexpr std::string_view expecting = "struct PostmanFileBody";
    static constexpr auto members = std::make_tuple(
        member<postman::SourcePath>("src", &PostmanFileBody::src, defaulted, omit_when_empty),
        member<postman::TextIfText>("content", &PostmanFileBody::content, defaulted, omit_when_empty));
};

template <>
struct Record<PostmanRawOptions> {
    static constexpr std::string_view expecting = "struct PostmanRawOptions";
    static constexpr auto members = std::make_tuple(
        member<postman::TextIfText>("language", &PostmanRawOptions::language, defaulted, omit_when_empty));
};

// Only a wrapper level: the language sits at options.raw.language, as in {"raw": {"language":
// "json"}}.
template <>
struct Record<PostmanBodyOptions> {
    static constexpr std::string_view expecting = "struct PostmanBodyOptions";
    static constexpr auto members =
        std::make_tuple(member("raw", &PostmanBodyOptions::raw, defaulted, omit_when_empty));
};

// The mode does not steer the reading: every member present is read into its own field, and
// choosing the one that counts is left to the user of the record. Since mode is not marked
// omit_when_empty it is written even when empty, while unused body kinds leave no trace.
template <>
struct Record<PostmanBody> {
    static constexpr std::string_view expecting = "struct PostmanBody";
    static constexpr std::string_view length_expecting = "struct PostmanBody with 2 elements";
    static constexpr auto members = std::make_tuple(
        member<postman::NullableText>("mode", &PostmanBody::mode, defaulted),
        member("raw", &PostmanBody::raw, defaulted, omit_when_empty),
        member<postman::NullableList<PostmanHeader>>("urlencoded", &PostmanBody::urlencoded, defaulted,
                                                     omit_when_empty),
        member<postman::NullableList<PostmanFormParam>>("formdata", &PostmanBody::formdata, defaulted,
                                                        omit_when_empty),
        member("options", &PostmanBody::options, defaulted, omit_when_empty),
        member("graphql", &PostmanBody::graphql, defaulted, omit_when_empty),
        member("file", &PostmanBody::file, defaulted, omit_when_empty));
};

// Keeps the whole text in raw next to its parts, and nothing here makes them agree. As
// postman_url_text returns raw when it is present, changing host or path alone does not change
// that text; raw has to be changed or cleared too.
template <>
struct Record<PostmanUrl> {
    static constexpr std::string_view expecting = "struct PostmanUrl";
    static constexpr auto members = std::make_tuple(
        member("raw", &PostmanUrl::raw, defaulted, omit_when_empty),
        member("protocol", &PostmanUrl::protocol, defaulted, omit_when_empty),
        member<postman::HostLabels>("host", &PostmanUrl::host, defaulted, omit_when_empty),
        member<postman::TextIfText>("port", &PostmanUrl::port, defaulted, omit_when_empty),
        member<postman::PathSegments>("path", &PostmanUrl::path, defaulted, omit_when_empty),
        member("query", &PostmanUrl::query, defaulted, omit_when_empty),
        member<postman::TextIfText>("hash", &PostmanUrl::hash, defaulted, omit_when_empty));
};

// Applies to the list form of auth attributes only; AuthAttributes fills the same struct by hand
// for the object form, so a new field needs attention in both places.
template <>
struct Record<PostmanAuthAttribute> {
    static constexpr std::string_view expecting = "struct PostmanAuthAttribute";
    static constexpr auto members = std::make_tuple(
        member("key", &PostmanAuthAttribute::key),
        member<postman::LenientText>("value", &PostmanAuthAttribute::value, defaulted),
        member<postman::TextIfText>("type", &PostmanAuthAttribute::type, defaulted, omit_when_empty));
};

// The type and the attribute lists are independent members, so a record may name one scheme and
// carry attributes for another. All four lists go through AuthAttributes and take either JSON
// form.
template <>
struct Record<PostmanAuth> {
    static constexpr std::string_view expecting = "struct PostmanAuth";
    static constexpr auto members = std::make_tuple(
        member("type", &PostmanAuth::type),
        member<postman::AuthAttributes>("apikey", &PostmanAuth::apikey, defaulted, omit_when_empty),
        member<postman::AuthAttributes>("basic", &PostmanAuth::basic, defaulted, omit_when_empty),
        member<postman::AuthAttributes>("bearer", &PostmanAuth::bearer, defaulted, omit_when_empty),
        member<postman::AuthAttributes>("digest", &PostmanAuth::digest, defaulted, omit_when_empty));
};

// The method and header members are not marked omit_when_empty, so they are written even when
// empty. The url may be a text or an object, as UrlOrText decides. An item's request can itself be
// a text, in which case this table is bypassed.
template <>
struct Record<PostmanRequest> {
    static constexpr std::string_view expecting = "struct PostmanRequest";
    static constexpr auto members = std::make_tuple(
        member("method", &PostmanRequest::method, defaulted),
        member<postman::HeaderList>("header", &PostmanRequest::header, defaulted),
        member("body", &PostmanRequest::body, defaulted, omit_when_empty),
        member<postman::UrlOrText>("url", &PostmanRequest::url, defaulted, omit_when_empty),
        member("auth", &PostmanRequest::auth, defaulted, omit_when_empty));
};

// Refers to itself through item, so nested folders are read by recursion, one level for each
// folder. Note that the JSON names variable and event fill the fields variables and scripts.
template <>
struct Record<PostmanItem> {
    static constexpr std::string_view expecting = "struct PostmanItem";
    static constexpr std::string_view length_expecting = "struct PostmanItem with 3 elements";
    static constexpr auto members = std::make_tuple(
        member("name", &PostmanItem::name),
        member<postman::PresentList<PostmanItem>>("item", &PostmanItem::item, defaulted, omit_when_empty),
        member<postman::RequestOrText>("request", &PostmanItem::request, defaulted, omit_when_empty),
        member("auth", &PostmanItem::auth, defaulted, omit_when_empty),
        member<postman::EntryCount>("variable", &PostmanItem::variables, defaulted, omit_when_empty),
        member<postman::ScriptCount>("event", &PostmanItem::scripts, defaulted, omit_when_empty));
};

// The root of the document. Here info must be present; item may be missing on reading but is still
// written when empty, unlike the item member of PostmanItem.
template <>
struct Record<PostmanCollection> {
    static constexpr std::string_view expecting = "struct PostmanCollection";
    static constexpr std::string_view length_expecting = "struct PostmanCollection with 2 elements";
    static constexpr auto members = std::make_tuple(
        member("info", &PostmanCollection::info),
        member("item", &PostmanCollection::item, defaulted),
        member("auth", &PostmanCollection::auth, defaulted, omit_when_empty),
        member<postman::EntryCount>("variable", &PostmanCollection::variables, defaulted, omit_when_empty),
        member<postman::ScriptCount>("event", &PostmanCollection::scripts, defaulted, omit_when_empty));
};

}  // namespace brimlet::json
