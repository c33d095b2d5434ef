#include <gtest/gtest.h>

#include "ui/views/common/view_contrast.hpp"

namespace brimlet {
namespace {

constexpr ViewColor white{1, 1, 1};
constexpr ViewColor black{0, 0, 0};
// The window backgrounds of the two themes.
constexpr ViewColor light_window = white;
const ViewColor dark_window = view_color_hex(0x202225);

TEST(ViewContrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(contrast_ratio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(white, white), 1.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(white, black), contrast_ratio(black, white), 1e-12);
    // #767676 on white is the classic lightest AA grey.
    EXPECT_NEAR(contrast_ratio(view_color_hex(0x767676), white), 4.54, 0.01);
}

TEST(ViewContrast, ReadableColoursStayAsNamed) {
    // Light blue on the dark window and black on white are fine as they are.
    const ViewColor light_blue{0.6f, 0.75f, 1.0f};
    EXPECT_EQ(readable_on(light_blue, dark_window), light_blue);
    EXPECT_EQ(readable_on(black, white), black);
}

// Colours the views name, on both windows: each comes out readable, and as close to the named one as that allows
// (it moves away from the background only, keeping its hue's direction).
TEST(ViewContrast, NamedColoursAreMadeReadableOnBothThemes) {
    const ViewColor named[] = {view_colors::green, view_colors::blue,   view_colors::orange, view_colors::red,
                               view_colors::grey,  view_colors::amber,  {0.6f, 0.75f, 1.0f}, {0.4f, 0.4f, 0.4f},
                               {0.8f, 0.7f, 0.1f}, {0.2f, 0.4f, 0.8f}, {0.6f, 0.6f, 0.6f}};
    for (const ViewColor background : {light_window, dark_window}) {
        for (const ViewColor colour : named) {
            const ViewColor shown = readable_on(colour, background);
            EXPECT_GE(contrast_ratio(shown, background), readable_contrast)
                << colour.r << ',' << colour.g << ',' << colour.b;
            if (contrast_ratio(colour, background) >= readable_contrast) {
                EXPECT_EQ(shown, colour);
            }
            // Darkened on light, lightened on dark.
            if (background == light_window) {
                EXPECT_LE(relative_luminance(shown), relative_luminance(colour) + 1e-9);
            } else {
                EXPECT_GE(relative_luminance(shown), relative_luminance(colour) - 1e-9);
            }
        }
    }
}

TEST(ViewContrast, AMidGreyBackgroundStillGetsTheBestItCan) {
    // On mid grey neither black nor white reaches 7:1; the stronger one comes back.
    const ViewColor mid = view_color_hex(0x777777);
    const ViewColor shown = readable_on(view_colors::grey, mid, 7.0);
    EXPECT_TRUE(shown == black || shown == white);
    EXPECT_EQ(shown, black);
}

TEST(ViewContrast, BlendOverMixesByAlpha) {
    const ViewColor amber_box = blend_over({1.0f, 0.8f, 0.0f, 0.15f}, white);
    EXPECT_NEAR(amber_box.r, 1.0f, 0.003);
    EXPECT_NEAR(amber_box.g, 0.97f, 0.003);
    EXPECT_NEAR(amber_box.b, 0.85f, 0.003);
    EXPECT_EQ(amber_box.a, 1.0f);
}

}  // namespace
}  // namespace brimlet
