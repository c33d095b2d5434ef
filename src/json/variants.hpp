/*
 * Lets a C++ enum or std::variant take part in JSON by specializing Codec for the types that a
 * table describes. Reading goes through the source: Codec::read hands it a visitor, and the source
 * calls back with an index into variant_names(). That index picks the entry of the table, so the
 * order of the table ties a name to its value or alternative. Writing walks the same table in the
 * other direction. The layout of a variant is settled at compile time by which members Variants<V>
 * declares.
 */
#pragma once

// Enums. Enum<E> declares a C++ enum whose values have no data: written as the name string, read
// from the name or from {"Name": null}. Variants<V> declares a std::variant whose alternatives
// may carry data, externally tagged ("Name" / {"Name": payload}) or, when it names a `tag`,
// internally tagged ({"tag": "name", ...members}). See json.hpp for how to declare them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "json/codec.hpp"
#include "json/content_reader.hpp"
#include "json/record.hpp"

namespace brimlet::json {

// ---- unit-only enums ----

template <class E>
struct Enum {};

// The primary Enum template is empty, so an enum meets this only once a specialization supplies
// `values`, and any other enum does not get the Codec below.
template <class E>
concept DeclaredEnum = std::is_enum_v<E> && requires { Enum<E>::values; };

// `values` is a sized, indexable table of pairs, the enum value first and its name second.
template <DeclaredEnum E>
struct Codec<E> {
    // Built at compile time in the order of `values`, so one index is good for both tables.
    static constexpr auto names = [] {
        std::array<std::string_view, Enum<E>::values.size()> out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = Enum<E>::values[i].second;
        return out;
    }();

    // Holds no state; what it knows comes from the static tables, so a fresh one serves each read.
    struct Visitor {
        using value_type = E;
        // The span points into the static array and so outlives the visitor.
        static std::span<const std::string_view> variant_names() { return names; }
        template <class Access>
        Expected<E> visit_variant(std::size_t index, Access& access) {
            // A known name is not enough: what comes with it must also pass as unit, otherwise
            // that error is returned instead of the value. The index is used unchecked below and
            // must be a position in variant_names().
            if (auto unit = access.unit(); !unit) return fail(std::move(unit.error()));
            return Enum<E>::values[index].first;
        }
    };

    template <class S>
    static Expected<E> read(S& source) {
        Visitor visitor;
        return source.read_enum(visitor);
    }

    static nlohmann::ordered_json write(E value) {
        // The first entry with the value wins. With {A, "a"} and {A, "b"} in the table, index 0
        // and index 1 both read as A, but A is written as "a".
        for (const auto& [v, name] : Enum<E>::values) {
            if (v == value) return std::string(name);
        }
        // Reached by a value the table does not list, such as one cast from an integer; it becomes
        // null and no error is raised.
        return nullptr;
    }
};

// ---- variants with data ----

template <class A>
struct UnitAlternative {
    using type = A;
    std::string_view name;
};

// C replaces the codec of the payload; void, the default in newtype_variant, means the field
// type's own Codec. A and Field are deduced from the member pointer, so a caller who wants another
// codec names only C, as in newtype_variant<C>("x", &A::m).
template <class A, class Field, class C>
struct NewtypeAlternative {
    using type = A;
    using codec = std::conditional_t<std::is_void_v<C>, Codec<Field>, C>;
    std::string_view name;
    Field A::*pointer;  // the one member that holds the payload
};

template <class A>
struct ValueAlternative {
    using type = A;
    std::string_view name;
};

template <class A>
struct StructAlternative {
    using type = A;
    std::string_view name;
};

// "Name" (or {"Name": null}); the alternative holds no data.
template <class A>
constexpr UnitAlternative<A> unit_variant(std::string_view name) {
    return {name};
}
// {"Name": payload}, the payload being one member of the alternative.
template <class C = void, class A, class Field>
constexpr NewtypeAlternative<A, Field, C> newtype_variant(std::string_view name, Field A::*pointer) {
    return {name, pointer};
}
// {"Name": payload}, the payload being the alternative itself, read with Codec<A>.
template <class A>
constexpr ValueAlternative<A> value_variant(std::string_view name) {
    return {name};
}
// {"Name": {members}} with the members declared by Record<A>
// (its expecting text reads "struct variant Outer::Name").
template <class A>
constexpr StructAlternative<A> struct_variant(std::string_view name) {
    return {name};
}

// Empty on purpose of opting in: a specialization supplies `name` and `alternatives`, and may add
// `tag` or `untagged`.
template <class V>
struct Variants {};

template <class V>
concept DeclaredVariants = requires {
    Variants<V>::name;
    Variants<V>::alternatives;
};

namespace detail {

// Expands the tuple of alternatives into an array of their names, each at the position of its
// alternative, which is what lets an index found among the names select from the tuple.
template <class V>
constexpr auto alternative_names() {
    return std::apply(
        [](const auto&... a) { return std::array<std::string_view, sizeof...(a)>{a.name...}; },
        Variants<V>::alternatives);
}

// Declaring `tag` is what counts here, whatever its value.
template <class V>
constexpr bool internally_tagged() {
    return requires { Variants<V>::tag; };
}

// Unlike `tag`, this has to be present and true; `untagged = false` is the same as leaving it out.
// Both read and write ask this first, so it overrides a declared `tag`.
template <class V>
constexpr bool untagged() {
    if constexpr (requires { Variants<V>::untagged; }) return Variants<V>::untagged;
    else return false;
}

// These tell the alternatives apart in the if constexpr chains below. NewtypeAlternative has no
// trait of its own: it is what reaches the final else, so a new kind of alternative needs a trait
// and a branch in each chain.
template <class A>
inline constexpr bool is_unit_alternative = false;
template <class A>
inline constexpr bool is_unit_alternative<UnitAlternative<A>> = true;
template <class A>
inline constexpr bool is_struct_alternative = false;
template <class A>
inline constexpr bool is_struct_alternative<StructAlternative<A>> = true;
template <class A>
inline constexpr bool is_value_alternative = false;
template <class A>
inline constexpr bool is_value_alternative<ValueAlternative<A>> = true;

}  // namespace detail

template <DeclaredVariants V>
struct Codec<V> {
    static constexpr auto names = detail::alternative_names<V>();

    // Externally tagged.
    struct ExternalVisitor {
        using value_type = V;
        static std::span<const std::string_view> variant_names() { return names; }

        template <class Access>
        Expected<V> visit_variant(std::size_t index, Access& access) {
            // Only a starting value: every branch of the callback replaces it, so this blank error
            // is returned only if the callback does not run.
            Expected<V> result = fail(Error{});
            // Turns the runtime index into a compile-time type. The lambda is instantiated for
            // each kind of alternative in the tuple, so the branches must be if constexpr: a
            // branch for another kind would not compile.
            detail::with_element(Variants<V>::alternatives, index, [&](const auto& alt) {
                using Alt = std::remove_cvref_t<decltype(alt)>;
                using A = typename Alt::type;
                if constexpr (detail::is_unit_alternative<Alt>) {
                    auto unit = access.unit();
                    if (!unit) result = fail(std::move(unit.error()));
                    else result = V(A{});
                } else if constexpr (detail::is_struct_alternative<Alt>) {
                    RecordVisitor<A> visitor;
                    auto value = access.struct_variant(visitor);
                    if (!value) result = fail(std::move(value.error()));
                    else result = V(std::move(*value));
                } else if constexpr (detail::is_value_alternative<Alt>) {
                    // The payload is read through a generic lambda because the access, not this
                    // visitor, decides the type of reader it passes in.
                    auto value = access.newtype([](auto& s) { return Codec<A>::read(s); });
                    if (!value) result = fail(std::move(value.error()));
                    else result = V(std::move(*value));
                } else {
                    auto value = access.newtype([](auto& s) { return Alt::codec::read(s); });
                    if (!value) {
                        result = fail(std::move(value.error()));
                    } else {
                        // A is default-constructed and only the declared member is filled, so its
                        // other members keep their defaults and do not come from the JSON.
                        A a{};
                        a.*(alt.pointer) = std::move(*value);
                        result = V(std::move(a));
                    }
                }
            });
            return result;
        }
    };

    // Internally tagged: the rest of the value arrives as Content.
    struct InternalVisitor {
        using value_type = V;
        static std::span<const std::string_view> variant_names() { return names; }
        static std::string_view tag_name() { return Variants<V>::tag; }
        static std::string expecting() { return fmt::format("internally tagged enum {}", Variants<V>::name); }

        Expected<V> visit_tagged(std::size_t index, Content rest) {
            Expected<V> result = fail(Error{});
            ContentReader reader(rest);
            detail::with_element(Variants<V>::alternatives, index, [&](const auto& alt) {
                using Alt = std::remove_cvref_t<decltype(alt)>;
                using A = typename Alt::type;
                if constexpr (detail::is_unit_alternative<Alt>) {
                    // `rest` is not looked at, so members beside the tag do not make a unit
                    // alternative fail here.
                    result = V(A{});
                } else if constexpr (detail::is_struct_alternative<Alt>) {
                    RecordVisitor<A> visitor;
                    auto value = reader.read_struct(visitor);
                    if (!value) result = fail(std::move(value.error()));
                    else result = V(std::move(*value));
                } else if constexpr (detail::is_value_alternative<Alt>) {
                    auto value = Codec<A>::read(reader);
                    if (!value) result = fail(std::move(value.error()));
                    else result = V(std::move(*value));
                } else {
                    // Only a newtype alternative gets here. Its payload may be, say, a plain
                    // number, which has no members to place beside the tag. The condition depends
                    // on Alt so that it is judged per alternative.
                    static_assert(detail::is_value_alternative<Alt>,
                                  "an internally tagged variant carries its data as members");
                }
            });
            return result;
        }
    };

    // Untagged: the first alternative that reads the value wins.
    static Expected<V> read_untagged(const Content& content) {
        std::optional<V> found;
        // Declaration order matters: an alternative that accepts much, placed early, hides
        // stricter ones after it. The errors of failed attempts are dropped, so the final message
        // names only the enum.
        detail::for_each_while(Variants<V>::alternatives, [&](const auto& alt) {
            using Alt = std::remove_cvref_t<decltype(alt)>;
            using A = typename Alt::type;
            // A new reader for each attempt, so that a failed one cannot leave the next starting
            // partway through.
            ContentReader reader(content);
            if constexpr (detail::is_unit_alternative<Alt>) {
                if (reader.read_unit("unit")) found = V(A{});
            } else if constexpr (detail::is_struct_alternative<Alt>) {
                RecordVisitor<A> visitor;
                if (auto value = reader.read_struct(visitor)) found = V(std::move(*value));
            } else if constexpr (detail::is_value_alternative<Alt>) {
                if (auto value = Codec<A>::read(reader)) found = V(std::move(*value));
            } else {
                if (auto value = Alt::codec::read(reader)) {
                    A a{};
                    a.*(alt.pointer) = std::move(*value);
                    found = V(std::move(a));
                }
            }
            // True goes on to the next alternative, false ends the walk at the first success.
            return !found.has_value();
        });
        if (found) return std::move(*found);
        return fail(custom(fmt::format("data did not match any variant of untagged enum {}", Variants<V>::name)));
    }

    template <class S>
    static Expected<V> read(S& source) {
        if constexpr (detail::untagged<V>()) {
            // Several alternatives may have to read the same value, so it is taken whole as
            // Content before the first attempt.
            auto content = source.read_content();
            if (!content) return fail(std::move(content.error()));
            return read_untagged(*content);
        } else if constexpr (detail::internally_tagged<V>()) {
            InternalVisitor visitor;
            return source.read_internally_tagged(visitor);
        } else {
            ExternalVisitor visitor;
            return source.read_enum(visitor);
        }
    }

    static nlohmann::ordered_json write(const V& value) {
        nlohmann::ordered_json out;
        detail::for_each_while(Variants<V>::alternatives, [&](const auto& alt) {
            using Alt = std::remove_cvref_t<decltype(alt)>;
            using A = typename Alt::type;
            // Finds the alternative by type, not by position, so each type may occur only once in
            // V; std::get_if does not compile for a repeated one.
            const A* held = std::get_if<A>(&value);
            if (!held) return true;
            const std::string name(alt.name);
            if constexpr (detail::untagged<V>()) {
                if constexpr (detail::is_unit_alternative<Alt>) out = nullptr;
                else if constexpr (detail::is_struct_alternative<Alt> || detail::is_value_alternative<Alt>)
                    out = Codec<A>::write(*held);
                else out = Alt::codec::write((*held).*(alt.pointer));
            } else if constexpr (detail::internally_tagged<V>()) {
                out = nlohmann::ordered_json::object();
                // The tag goes in first and ordered_json keeps insertion order: tag "kind", name
                // "circle" and members {"r": 2} give {"kind": "circle", "r": 2}. The members must
                // come as an object, and none may share the tag's key, since the assignment below
                // would replace the tag.
                out[std::string(Variants<V>::tag)] = name;
                if constexpr (!detail::is_unit_alternative<Alt>) {
                    nlohmann::ordered_json members = Codec<A>::write(*held);
                    for (auto& item : members.items()) out[item.key()] = std::move(item.value());
                }
            } else if constexpr (detail::is_unit_alternative<Alt>) {
                out = name;
            } else if constexpr (detail::is_struct_alternative<Alt> || detail::is_value_alternative<Alt>) {
                out = nlohmann::ordered_json::object();
                out[name] = Codec<A>::write(*held);
            } else {
                out = nlohmann::ordered_json::object();
                out[name] = Alt::codec::write((*held).*(alt.pointer));
            }
            return false;
        });
        // Still null when V holds a type the table does not list.
        return out;
    }
};

}  // namespace brimlet::json
