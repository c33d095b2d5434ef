#pragma once

#include <thread>

namespace brimlet::gui {

// Reads fontconfig's configuration and font caches (about 5 ms) on a thread of its own, so that the toolkit's own
// start runs meanwhile instead of before it. Join the thread before the first font is looked up; the toolkit then
// finds fontconfig ready. Should the toolkit get there first, fontconfig keeps one of the two configurations.
std::jthread load_font_configuration_in_background();

}  // namespace brimlet::gui
