#pragma once

#include <cstdint>

namespace brimlet {

// A colour the views decide: red, green, blue and alpha from 0 to 1.
struct ViewColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    bool operator==(const ViewColor&) const = default;
};

// An opaque colour written as 0xRRGGBB.
constexpr ViewColor view_color_hex(std::uint32_t rgb) {
    return ViewColor{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(rgb & 0xFF) / 255.0f};
}

// The named colours of the views.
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
