#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace brimlet {

// Message lists are built from the lists of their parts: a part's message is also a message of every list that
// holds the part.

template <class T, class Variant>
inline constexpr bool is_alternative_of = false;
template <class T, class... Alternatives>
inline constexpr bool is_alternative_of<T, std::variant<Alternatives...>> = (std::is_same_v<T, Alternatives> || ...);

// A part's message as a message of a list that holds all of the part's messages.
template <class To, class... Parts>
To widen(std::variant<Parts...> part) {
    return std::visit([](auto&& message) -> To { return To(std::move(message)); }, std::move(part));
}

}  // namespace brimlet
