#include "ui/views/common/view_contrast.hpp"

#include <algorithm>
#include <cmath>

namespace brimlet {

namespace {

double linear(float channel) {
    const double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Screens show 8 bits a channel: a colour is judged as it will be drawn.
float to_8_bits(double channel) { return static_cast<float>(std::round(std::clamp(channel, 0.0, 1.0) * 255.0) / 255.0); }

ViewColor mix(ViewColor from, ViewColor to, double amount) {
    const auto channel = [amount](float a, float b) {
        return to_8_bits(static_cast<double>(a) + (static_cast<double>(b) - a) * amount);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), 1.0f};
}

}  // namespace

double readable_contrast_for(int pixel_size) {
    // By size, the ratio at which the strongest tenth of a word's drawn pixels (its strokes' cores) reaches 4.5:1
    // for every word measured on the program's font: 4.5 over the least share of the colour that size keeps.
    constexpr double by_size[] = {8.2, 7.8, 6.5, 6.0, 5.5, 5.2, 5.1};  // 9 to 15 pixels
    if (pixel_size >= 16) return 5.0;
    if (pixel_size <= 9) return by_size[0];
    return by_size[pixel_size - 9];
}

double relative_luminance(ViewColor color) {
    return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

double contrast_ratio(ViewColor first, ViewColor second) {
    const double a = relative_luminance(first);
    const double b = relative_luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ViewColor readable_on(ViewColor text, ViewColor background, double min_ratio) {
    ViewColor opaque = text;
    opaque.a = 1.0f;
    if (contrast_ratio(opaque, background) >= min_ratio) return opaque;
    // Away from the background's side: darker on light, lighter on dark. Should that side run out (a mid grey
    // background asks for more than it can give), the other side is tried.
    const bool light_background = relative_luminance(background) > 0.18;
    for (const ViewColor target : {light_background ? ViewColor{0, 0, 0} : ViewColor{1, 1, 1},
                                   light_background ? ViewColor{1, 1, 1} : ViewColor{0, 0, 0}}) {
        if (contrast_ratio(target, background) < min_ratio) continue;
        // Bisection on the amount of mixing: the least amount that reaches the ratio, to a 1/1024 step.
        double low = 0.0;
        double high = 1.0;
        for (int step = 0; step < 10; ++step) {
            const double middle = (low + high) / 2;
            (contrast_ratio(mix(opaque, target, middle), background) >= min_ratio ? high : low) = middle;
        }
        return mix(opaque, target, high);
    }
    // No colour reaches the ratio on this background: the stronger of black and white.
    return contrast_ratio(ViewColor{0, 0, 0}, background) >= contrast_ratio(ViewColor{1, 1, 1}, background)
               ? ViewColor{0, 0, 0}
               : ViewColor{1, 1, 1};
}

ViewColor blend_over(ViewColor top, ViewColor background) {
    ViewColor result = mix(background, ViewColor{top.r, top.g, top.b, 1.0f}, static_cast<double>(top.a));
    result.a = 1.0f;
    return result;
}

}  // namespace brimlet
