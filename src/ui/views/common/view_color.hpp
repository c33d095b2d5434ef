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

}  // namespace brimlet
