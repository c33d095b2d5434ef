/*
 * Holds shared view colours as compile-time constants, each given as red, green and blue parts
 * from 0 to 1. Being inline, each has one definition across all the files that include it.
 */
#pragma once

#include "ui/views/common/view_color.hpp"

namespace brimlet {

// The colours of the HTTP tab's views.
namespace view_colors {
inline constexpr ViewColor green{0.2f, 0.7f, 0.3f};
inline constexpr ViewColor blue{0.2f, 0.5f, 0.8f};
inline constexpr ViewColor orange{0.8f, 0.5f, 0.1f};
inline constexpr ViewColor red{0.8f, 0.2f, 0.2f};
inline constexpr ViewColor grey{0.5f, 0.5f, 0.5f};
inline constexpr ViewColor amber{1.0f, 0.8f, 0.0f};
inline constexpr ViewColor header_name{0.4f, 0.6f, 0.9f};
inline constexpr ViewColor match_count{0.3f, 0.7f, 0.3f};
inline constexpr ViewColor badge_background{0.3f, 0.3f, 0.5f};
}  // namespace view_colors

}  // namespace brimlet
