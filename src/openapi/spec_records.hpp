/*
 * Builds the spec model from a parsed tree. The record tables in the json namespace pair member
 * names with fields and, where a field needs more than its type's own codec, name one of the
 * codecs defined before them. SpecReader carries the document root and the shared ReferenceBook
 * down through the read, so references at any depth draw on one budget. A failure climbs through
 * the enclosing maps, lists and records until a Lenient codec replaces it with a default, or else
 * it ends the read.
 */
#pragma once

// How each record of the description is read (see json/record.hpp). Members the import never uses are read
// leniently: a malformed one reads as missing instead of failing the document. Where the description may put a
// reference object (parameters, request bodies, responses, path items), the reference is followed; one that
// cannot be followed is left out.

#include <memory>
#include <tuple>

#include "json/record.hpp"
#include "openapi/spec_model.hpp"
#include "openapi/spec_reader.hpp"

namespace brimlet::openapi {

// Any failure reads as the default value.
template <class T, class C = json::Codec<T>>
struct Lenient {
    // The default replaces the whole value, not just the bad part: a `required` list of `["id",
    // {}]` reads as empty, not as `["id"]`. Reference costs charged before the failure stay
    // charged, since the book is shared.
    static json::Expected<T> read(SpecReader& source) {
        auto value = C::read(source);
        if (!value) return T{};
        return value;
    }
};

// Appends entries in document order, so keys `b`, `a` stay that way round; a repeated key would
// give two entries. One value that fails to read fails the map.
template <class T>
struct OrderedMapCodec {
    struct Visitor {
        using value_type = OrderedMap<T>;
        static std::string_view expecting() { return "a map"; }
        json::Expected<value_type> visit_map(SpecMapAccess& map) {
            value_type out;
            while (true) {
                // The key has to come first: next_key() moves the index on and value() reads the
                // child just before it, so after the first key the index is 1 and child 0 is read.
                auto key = map.next_key();
                if (!key) return json::fail(std::move(key.error()));
                if (!*key) return out;
                auto value = map.value([](SpecReader& s) { return json::Codec<T>::read(s); });
                if (!value) return json::fail(std::move(value.error()));
                out.push_back(Named<T>{std::move(**key), std::move(*value)});
            }
        }
    };
    static json::Expected<OrderedMap<T>> read(SpecReader& source) {
        Visitor visitor;
        return source.read_map(visitor);
    }
};

// Reads a T from the target of a reference object (or from the value itself); none when the reference leads nowhere.
template <class T>
json::Expected<std::optional<T>> read_resolved(const SpecReader& source) {
    // Keeps three results apart: an error when the budget is spent or the target is malformed,
    // none when the reference leads nowhere, else the value. The codecs below drop the second
    // quietly but pass on the first.
    auto target = source.follow_reference();
    if (!target) return json::fail(std::move(target.error()));
    if (!*target) return std::optional<T>();
    SpecReader reader(**target, source.root(), source.book());
    auto value = json::Codec<T>::read(reader);
    if (!value) return json::fail(std::move(value.error()));
    return std::optional<T>(std::move(*value));
}

template <class T>
struct RefListCodec {
    struct Visitor {
        using value_type = std::vector<T>;
        static std::string_view expecting() { return "a sequence"; }
        json::Expected<value_type> visit_seq(SpecSeqAccess& seq) {
            value_type out;
            while (true) {
                auto item = seq.next([](SpecReader& s) { return read_resolved<T>(s); });
                if (!item) return json::fail(std::move(item.error()));
                // Two optionals are nested here: the outer is empty at the end of the array, the
                // inner when a reference leads nowhere. Of three parameters with the middle one
                // unresolved, two are returned.
                if (!*item) return out;
                if (**item) out.push_back(std::move(***item));
            }
        }
    };
    static json::Expected<std::vector<T>> read(SpecReader& source) {
        Visitor visitor;
        return source.read_seq(visitor);
    }
};

template <class T>
struct RefOptionalCodec {
    static json::Expected<std::optional<T>> read(SpecReader& source) {
        // Null has to be caught here, as the record reader takes only objects and arrays and would
        // fail on it.
        if (std::holds_alternative<json::Content::Null>(source.content().value)) return std::optional<T>();
        return read_resolved<T>(source);
    }
};

// The paths, each path item read through its reference; handed on one by one when the book takes them.
template <class T>
struct PathsCodec {
    struct Visitor {
        using value_type = OrderedMap<T>;
        ReferenceBook* book;
        static std::string_view expecting() { return "a map"; }
        json::Expected<value_type> visit_map(SpecMapAccess& map) {
            value_type out;
            while (true) {
                auto key = map.next_key();
                if (!key) return json::fail(std::move(key.error()));
                if (!*key) return out;
                auto value = map.value([](SpecReader& s) { return read_resolved<T>(s); });
                if (!value) return json::fail(std::move(value.error()));
                if (!*value) continue;
                // With a receiver set, the returned map stays empty. Items go out before later
                // paths are read, so if the third path fails, the receiver already has the first
                // two.
                if (book && book->take_path_item) {
                    book->take_path_item(std::move(**key), std::move(**value));
                } else {
                    out.push_back(Named<T>{std::move(**key), std::move(**value)});
                }
            }
        }
    };
    static json::Expected<OrderedMap<T>> read(SpecReader& source) {
        Visitor visitor{source.book()};
        return source.read_map(visitor);
    }
};

// Unlike the ordered map, the result is sorted by key: responses `404` and `200` come out with
// `200` first. An unresolved reference loses its own entry; a malformed value fails the map.
template <class T>
struct RefMapCodec {
    struct Visitor {
        using value_type = std::map<std::string, T>;
        static std::string_view expecting() { return "a map"; }
        json::Expected<value_type> visit_map(SpecMapAccess& map) {
            value_type out;
            while (true) {
                auto key = map.next_key();
                if (!key) return json::fail(std::move(key.error()));
                if (!*key) return out;
                auto value = map.value([](SpecReader& s) { return read_resolved<T>(s); });
                if (!value) return json::fail(std::move(value.error()));
                if (*value) out.insert_or_assign(std::move(**key), std::move(**value));
            }
        }
    };
    static json::Expected<std::map<std::string, T>> read(SpecReader& source) {
        Visitor visitor;
        return source.read_map(visitor);
    }
};

// A type name, or a list of them (OpenAPI 3.1): the first one that is not "null".
struct SchemaTypeCodec {
    static json::Expected<std::optional<std::string>> read(SpecReader& source) {
        if (std::holds_alternative<json::Content::Null>(source.content().value)) return std::optional<std::string>();
        // `["null", "integer", "string"]` gives "integer", `["null"]` gives "null" and an empty
        // list gives no type. Entries that are not text are passed over, while a lone value that
        // is not text fails below.
        if (const auto* items = source.node().array()) {
            std::optional<std::string> only_null;
            for (std::size_t i = 0; i < items->size(); ++i) {
                auto text = source.node().child(i).text();
                if (!text) continue;
                if (*text != "null") return text;
                only_null = std::move(text);
            }
            return only_null;
        }
        auto text = source.read_string("a string");
        if (!text) return json::fail(std::move(text.error()));
        return std::optional<std::string>(std::move(*text));
    }
};

// A Schema cannot hold itself by value, so the item schema sits behind a shared pointer to const,
// and copies of an array schema share it.
struct SchemaBoxCodec {
    static json::Expected<std::shared_ptr<const Schema>> read(SpecReader& source);
};

}  // namespace brimlet::openapi

namespace brimlet::json {

template <class T>
struct Codec<openapi::OrderedMap<T>> : openapi::OrderedMapCodec<T> {};

template <>
struct Record<openapi::Schema> {
    using S = openapi::Schema;
    static constexpr std::string_view expecting = "struct Schema";
    // The strict members are the ones examples are built from. The others are lenient, so
    // `"required": true` on a property reads as an empty list. `$ref` is kept as text and not
    // followed: a schema may refer to itself, and following it here would expand it again and
    // again. ExampleWriter looks the name up later and stops at such cycles.
    static constexpr auto members = std::make_tuple(
        member<openapi::SchemaTypeCodec>("type", &S::type, defaulted),
        member("format", &S::format, defaulted),
        member<openapi::Lenient<std::optional<std::string>>>("title", &S::title, defaulted),
        member<openapi::Lenient<std::optional<std::string>>>("description", &S::description, defaulted),
        member<Codec<std::optional<openapi::OrderedMap<S>>>>("properties", &S::properties, defaulted),
        member<openapi::SchemaBoxCodec>("items", &S::items, defaulted),
        member<openapi::Lenient<std::vector<std::string>>>("required", &S::required, defaulted),
        member("example", &S::example, defaulted),
        member("$ref", &S::ref, defaulted),
        member<openapi::Lenient<std::optional<std::vector<S>>>>("allOf", &S::all_of, defaulted),
        member<openapi::Lenient<std::optional<std::vector<S>>>>("oneOf", &S::one_of, defaulted),
        member<openapi::Lenient<std::optional<std::vector<S>>>>("anyOf", &S::any_of, defaulted),
        member<openapi::Lenient<std::optional<std::vector<Content>>>>("enum", &S::enum_values, defaulted));
};

// OpenAPI 3.1 allows `true` and `false` as schemas; they describe no value an example could be built from.
template <>
struct Codec<openapi::Schema> {
    template <class S>
    static Expected<openapi::Schema> read(S& source) {
        // Has to come before read_struct, which rejects a bool. The empty schema has no type,
        // reference or example, so a property given as `true` is left out of an example object.
        if (std::holds_alternative<bool>(source.content().value)) return openapi::Schema{};
        RecordVisitor<openapi::Schema> visitor;
        return source.read_struct(visitor);
    }
};

template <>
struct Record<openapi::Info> {
    using S = openapi::Info;
    static constexpr std::string_view expecting = "struct Info";
    // `title` has no default, so an info object without one fails, while a malformed `version`
    // just reads as absent.
    static constexpr auto members = std::make_tuple(
        member("title", &S::title),
        member<openapi::Lenient<std::optional<std::string>>>("description", &S::description, defaulted),
        member<openapi::Lenient<std::optional<std::string>>>("version", &S::version, defaulted));
};

template <>
struct Record<openapi::Server> {
    using S = openapi::Server;
    static constexpr std::string_view expecting = "struct Server";
    static constexpr auto members = std::make_tuple(
        member("url", &S::url),
        member<openapi::Lenient<std::optional<std::string>>>("description", &S::description, defaulted));
};

template <>
struct Record<openapi::Tag> {
    using S = openapi::Tag;
    static constexpr std::string_view expecting = "struct Tag";
    // A tag without a `name` fails its record, but the list of tags is lenient: that one entry
    // empties the whole list and the read goes on.
    static constexpr auto members = std::make_tuple(
        member("name", &S::name),
        member<openapi::Lenient<std::optional<std::string>>>("description", &S::description, defaulted));
};

template <>
struct Record<openapi::Parameter> {
    using S = openapi::Parameter;
    static constexpr std::string_view expecting = "struct Parameter";
    // A reference has been followed before this table applies, so `name` and `in` are looked for
    // in its target. `required` is strict here: the text "yes" fails the parameter, and with it
    // the whole list.
    static constexpr auto members = std::make_tuple(
        member("name", &S::name),
        member("in", &S::in),
        member<openapi::Lenient<std::optional<std::string>>>("description", &S::description, defaulted),
        member("required", &S::required, defaulted),
        member("schema", &S::schema, defaulted),
        member<openapi::Lenient<std::optional<std::string>>>("type", &S::type, defaulted),
        member("example", &S::example, defaulted));
};

template <>
struct Record<openapi::MediaType> {
    using S = openapi::MediaType;
    static constexpr std::string_view expecting = "struct MediaType";
    static constexpr auto members =
        std::make_tuple(member("schema", &S::schema, defaulted), member("example", &S::example, defaulted));
};

template <>
struct Record<openapi::RequestBody> {
    using S = openapi::RequestBody;
    static constexpr std::string_view expecting = "struct RequestBody";
    // `content` has no default, so a body without it fails the operation. A malformed `required`
    // reads as false.
    static constexpr auto members = std::make_tuple(
        member<openapi::Lenient<std::optional<std::string>>>("description", &S::description, defaulted),
        member("content", &S::content),
        member<openapi::Lenient<bool>>("required", &S::required, defaulted));
};

template <>
struct Record<openapi::Response> {
    using S = openapi::Response;
    static constexpr std::string_view expecting = "struct Response";
    // A response without `content`, such as a 204, gets an empty map. One malformed media type
    // empties the map too, but leaves the description.
    static constexpr auto members = std::make_tuple(
        member<openapi::Lenient<std::optional<std::string>>>("description", &S::description, defaulted),
        member<openapi::Lenient<std::map<std::string, openapi::MediaType>>>("content", &S::content, defaulted));
};

template <>
struct Record<openapi::Operation> {
    using S = openapi::Operation;
    using Security = std::vector<std::map<std::string, std::vector<std::string>>>;
    static constexpr std::string_view expecting = "struct Operation";
    // `parameters` and `requestBody` pass their failures on, whereas `responses` is lenient as a
    // whole: a response given as a number empties the map, a reference that leads nowhere drops
    // just its own entry. For `security`, a missing, a malformed and an explicitly empty list all
    // become the same empty list.
    static constexpr auto members = std::make_tuple(
        member("summary", &S::summary, defaulted),
        member<openapi::Lenient<std::optional<std::string>>>("description", &S::description, defaulted),
        member("operationId", &S::operation_id, defaulted),
        member("tags", &S::tags, defaulted),
        member<openapi::RefListCodec<openapi::Parameter>>("parameters", &S::parameters, defaulted),
        member<openapi::RefOptionalCodec<openapi::RequestBody>>("requestBody", &S::request_body, defaulted),
        member<openapi::Lenient<std::map<std::string, openapi::Response>, openapi::RefMapCodec<openapi::Response>>>("responses", &S::responses, defaulted),
        member<openapi::Lenient<bool>>("deprecated", &S::deprecated, defaulted),
        member<openapi::Lenient<Security>>("security", &S::security, defaulted));
};

template <>
struct Record<openapi::PathItem> {
    using S = openapi::PathItem;
    static constexpr std::string_view expecting = "struct PathItem";
    // Operations under a method not listed here do not reach the model. Path-level `parameters`
    // are kept apart from those of the operations; nothing here merges them.
    static constexpr auto members = std::make_tuple(
        member("get", &S::get, defaulted),
        member("post", &S::post, defaulted),
        member("put", &S::put, defaulted),
        member("patch", &S::patch, defaulted),
        member("delete", &S::delete_, defaulted),
        member("head", &S::head, defaulted),
        member("options", &S::options, defaulted),
        member<openapi::RefListCodec<openapi::Parameter>>("parameters", &S::parameters, defaulted));
};

template <>
struct Record<openapi::Components> {
    using S = openapi::Components;
    static constexpr std::string_view expecting = "struct Components";
    // References to shared parameters, bodies or responses work without a member here, as they are
    // followed in the parsed tree and not in this record.
    static constexpr auto members = std::make_tuple(member("schemas", &S::schemas, defaulted));
};

template <>
struct Record<openapi::OpenApiSpec> {
    using S = openapi::OpenApiSpec;
    static constexpr std::string_view expecting = "struct OpenApiSpec";
    // `info` and `paths` have no default. A malformed `openapi` or `swagger` value does no harm,
    // as convert_openapi_document goes by the member's presence. `definitions` is where Swagger 2
    // keeps the schemas that OpenAPI 3 has under `components`. `paths` stays empty when the book's
    // receiver takes the items.
    static constexpr auto members = std::make_tuple(
        member<openapi::Lenient<std::optional<std::string>>>("openapi", &S::openapi, defaulted),
        member<openapi::Lenient<std::optional<std::string>>>("swagger", &S::swagger, defaulted),
        member("info", &S::info),
        member("servers", &S::servers, defaulted),
        member<openapi::PathsCodec<openapi::PathItem>>("paths", &S::paths),
        member("components", &S::components, defaulted),
        member("definitions", &S::definitions, defaulted),
        member<openapi::Lenient<std::vector<openapi::Tag>>>("tags", &S::tags, defaulted));
};

}  // namespace brimlet::json
