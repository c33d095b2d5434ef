#pragma once

// What clang 16 needs beyond GCC 12 to build the program's sources: it deduces no template arguments of an
// aggregate from its initialisers, so the visitor helper gets its guide.
#include "util/overloaded.hpp"

namespace brimlet {

template <class... F>
overloaded(F...) -> overloaded<F...>;

}  // namespace brimlet
