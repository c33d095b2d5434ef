#pragma once

// Records: a struct read from an object (members in any order, unknown ones skipped, duplicates
// refused) or from an array holding the members in declaration order, and written as an object
// with every member in declaration order. See json.hpp for how to declare one.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "json/codec.hpp"

namespace brimlet::json {

// Required: must be present in both forms.
// Optional: (std::optional members) may be missing or null in the object form and is then absent;
//           the array form must still hold it (null allowed).
// Defaulted: may be missing in both forms (also off the end of the array) and keeps the value of a
//            default-constructed record.
// DefaultedInObject: may be missing from the object form like Defaulted; the array form must hold it.
// An array that ends before a member it must hold fails with "invalid length N, ..." where N is that
// member's position, counted from 0.
enum class Presence : std::uint8_t { Required, Optional, Defaulted, DefaultedInObject };
inline constexpr Presence required = Presence::Required;
inline constexpr Presence defaulted = Presence::Defaulted;
inline constexpr Presence defaulted_in_object = Presence::DefaultedInObject;

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

// Writing leaves the member out when it is absent (std::optional) or empty (string, list, map).
struct OmitWhenEmpty {};
inline constexpr OmitWhenEmpty omit_when_empty{};

template <class Owner, class Field, class C>
struct MemberSpec {
    using owner_type = Owner;
    using field_type = Field;
    using codec = std::conditional_t<std::is_void_v<C>, Codec<Field>, C>;
    std::string_view name;
    Field Owner::*pointer;
    Presence presence;
    bool omit_when_empty = false;
};

template <class Field>
constexpr Presence presence_of() {
    return is_optional_v<Field> ? Presence::Optional : Presence::Required;
}

// member("url", &HttpRequest::url), member("auth", &HttpRequest::auth, defaulted),
// member<MyCodec>("duration", &HttpResponse::duration), member("note", &Item::note, defaulted, omit_when_empty).
template <class C = void, class Owner, class Field>
constexpr MemberSpec<Owner, Field, C> member(std::string_view name, Field Owner::*pointer) {
    return {name, pointer, presence_of<Field>()};
}
template <class C = void, class Owner, class Field>
constexpr MemberSpec<Owner, Field, C> member(std::string_view name, Field Owner::*pointer, Presence presence) {
    return {name, pointer, presence};
}
template <class C = void, class Owner, class Field>
constexpr MemberSpec<Owner, Field, C> member(std::string_view name, Field Owner::*pointer, OmitWhenEmpty) {
    return {name, pointer, presence_of<Field>(), true};
}
template <class C = void, class Owner, class Field>
constexpr MemberSpec<Owner, Field, C> member(std::string_view name, Field Owner::*pointer, Presence presence,
                                             OmitWhenEmpty) {
    return {name, pointer, presence, true};
}

// Specialise for each record (see json.hpp).
template <class T>
struct Record {};

template <class T>
concept DeclaredRecord = requires {
    Record<T>::expecting;
    Record<T>::members;
};

namespace detail {

template <class Tuple, class F>
constexpr bool for_each_while(const Tuple& tuple, F&& f) {
    return std::apply([&](const auto&... element) { return (f(element) && ...); }, tuple);
}

template <class Tuple, class F>
void with_element(const Tuple& tuple, std::size_t index, F&& f) {
    std::size_t i = 0;
    std::apply([&](const auto&... element) { ((i++ == index ? (f(element), true) : false) || ...); }, tuple);
}

template <class T>
constexpr std::size_t member_count() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(Record<T>::members)>>;
}

template <class T>
constexpr auto member_names() {
    return std::apply(
        [](const auto&... m) { return std::array<std::string_view, sizeof...(m)>{m.name...}; }, Record<T>::members);
}

template <class T>
std::string length_expecting() {
    if constexpr (requires { Record<T>::length_expecting; }) {
        return std::string(Record<T>::length_expecting);
    } else {
        constexpr std::size_t n = member_count<T>();
        return fmt::format("{} with {} element{}", Record<T>::expecting, n, n == 1 ? "" : "s");
    }
}

template <class F>
bool is_empty_value(const F& value) {
    if constexpr (is_optional_v<F>) return !value.has_value();
    else if constexpr (requires { value.empty(); }) return value.empty();
    else return false;
}

template <class T>
Expected<T> finish_record(T value) {
    if constexpr (requires(T& v) { Record<T>::finish(v); }) {
        if (auto checked = Record<T>::finish(value); !checked) return fail(std::move(checked.error()));
    }
    return value;
}

}  // namespace detail

template <class T>
struct RecordVisitor {
    using value_type = T;

    static std::string_view expecting() { return Record<T>::expecting; }

    template <class Seq>
    Expected<T> visit_seq(Seq& seq) {
        T out{};
        std::optional<Error> error;
        bool ended = false;
        std::size_t index = 0;
        detail::for_each_while(Record<T>::members, [&](const auto& m) {
            using M = std::remove_cvref_t<decltype(m)>;
            if (!ended) {
                auto item = seq.next([](auto& s) { return M::codec::read(s); });
                if (!item) {
                    error = std::move(item.error());
                    return false;
                }
                if (*item) {
                    out.*(m.pointer) = std::move(**item);
                    ++index;
                    return true;
                }
                ended = true;
            }
            if (m.presence == Presence::Defaulted) {
                ++index;
                return true;
            }
            error = invalid_length(index, detail::length_expecting<T>());
            return false;
        });
        if (error) return fail(std::move(*error));
        return detail::finish_record(std::move(out));
    }

    template <class Map>
    Expected<T> visit_map(Map& map) {
        static constexpr auto names = detail::member_names<T>();
        T out{};
        std::array<bool, names.size()> seen{};
        while (true) {
            auto key = map.next_key();
            if (!key) return fail(std::move(key.error()));
            if (!*key) break;
            std::size_t index = names.size();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == **key) {
                    index = i;
                    break;
                }
            }
            if (index == names.size()) {
                if constexpr (requires { Record<T>::deny_unknown_fields; }) {
                    if (Record<T>::deny_unknown_fields) return fail(unknown_field(**key, names));
                }
                if (auto skipped = map.skip_value(); !skipped) return fail(std::move(skipped.error()));
                continue;
            }
            if (seen[index]) return fail(duplicate_field(names[index]));
            std::optional<Error> error;
            detail::with_element(Record<T>::members, index, [&](const auto& m) {
                using M = std::remove_cvref_t<decltype(m)>;
                auto value = map.value([](auto& s) { return M::codec::read(s); });
                if (!value) {
                    error = std::move(value.error());
                    return;
                }
                out.*(m.pointer) = std::move(*value);
            });
            if (error) return fail(std::move(*error));
            seen[index] = true;
        }
        std::optional<Error> error;
        std::size_t index = 0;
        detail::for_each_while(Record<T>::members, [&](const auto& m) {
            using M = std::remove_cvref_t<decltype(m)>;
            if (!seen[index++]) {
                if (m.presence == Presence::Required) {
                    error = missing_field(m.name);
                    return false;
                }
                if (m.presence == Presence::Optional) out.*(m.pointer) = typename M::field_type{};
            }
            return true;
        });
        if (error) return fail(std::move(*error));
        return detail::finish_record(std::move(out));
    }
};

template <DeclaredRecord T>
struct Codec<T> {
    template <class S>
    static Expected<T> read(S& source) {
        RecordVisitor<T> visitor;
        return source.read_struct(visitor);
    }

    static nlohmann::ordered_json write(const T& value) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        detail::for_each_while(Record<T>::members, [&](const auto& m) {
            using M = std::remove_cvref_t<decltype(m)>;
            if (m.omit_when_empty && detail::is_empty_value(value.*(m.pointer))) return true;
            // A codec with write_of writes its member from the whole record: its form depends on another member.
            if constexpr (requires { M::codec::write_of(value); }) {
                out[std::string(m.name)] = M::codec::write_of(value);
            } else {
                out[std::string(m.name)] = M::codec::write(value.*(m.pointer));
            }
            return true;
        });
        return out;
    }
};

}  // namespace brimlet::json
