#pragma once

namespace brimlet::gui {

// Qt's raster engine hands a fill of 96 rows or more to its pool of painting threads, and the first such fill
// starts the pool's threads (eight here) before the window can show. The fills of the first window are plain
// gradients that cost less than the hand-offs, so tall ones are made in bands of at most this many rows.
// tests/gui/kit/painting_threads_test.cpp holds Qt to this threshold.
inline constexpr int rows_filled_on_one_thread = 90;

}  // namespace brimlet::gui
