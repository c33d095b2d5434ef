#pragma once

#include <expected>

#include "util/app_error.hpp"

namespace brimlet {

template <class T>
using Result = std::expected<T, AppError>;

// Shorthand for returning an error from a function that returns Result<T>.
inline std::unexpected<AppError> fail(AppError error) { return std::unexpected<AppError>(std::move(error)); }

}  // namespace brimlet
