#pragma once

#include "ui/views/common/view_color.hpp"

namespace brimlet {

// Contrast as WCAG 2 measures it: (L1 + 0.05) / (L2 + 0.05) of the relative luminances, lighter over darker;
// from 1 (same colour) to 21 (black on white). Alpha is ignored: both colours are taken as opaque.
double relative_luminance(ViewColor color);
double contrast_ratio(ViewColor first, ViewColor second);

// Normal text needs 4.5:1 against its background to be read comfortably (WCAG AA).
inline constexpr double readable_contrast = 4.5;

// The ratio a text's colour needs so that, drawn at this pixel size, it reads at 4.5:1: small text's strokes are
// thinner than a pixel in places, so its anti-aliased pixels come out weaker than its colour, the more so the
// smaller it is. From 5.0 at 16 pixels and up to 8.2 at 9 pixels.
double readable_contrast_for(int pixel_size);

// The colour itself when it already stands out enough from the background; otherwise the same hue mixed towards
// black (on a light background) or white (on a dark one) just far enough to reach the ratio.
ViewColor readable_on(ViewColor text, ViewColor background, double min_ratio = readable_contrast);

// A colour laid over an opaque background with its alpha.
ViewColor blend_over(ViewColor top, ViewColor background);

}  // namespace brimlet
