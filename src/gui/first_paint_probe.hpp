#pragma once

#include <QWidget>

namespace brimlet::gui {

// The environment variable that asks a program to report its first painted window and end (start-up
// measurements).
inline constexpr char first_paint_probe_variable[] = "BRIMLET_EXIT_AFTER_FIRST_PAINT";

// When the variable above is set: once `window` has painted for the first time, prints "first paint" on the
// standard output and quits the event loop. Otherwise does nothing.
void watch_first_paint(QWidget* window);

}  // namespace brimlet::gui
