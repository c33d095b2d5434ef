#pragma once

namespace brimlet {

// Builds a visitor for std::visit from a set of lambdas.
template <class... F>
struct overloaded : F... {
    using F::operator()...;
};

}  // namespace brimlet
