/*
 * Runs FcInit on a jthread, whose destruction waits for it to finish.
 */
#include "gui/font_configuration.hpp"

#include <fontconfig/fontconfig.h>

namespace brimlet::gui {

std::jthread load_font_configuration_in_background() {
    return std::jthread([] { FcInit(); });
}

}  // namespace brimlet::gui
