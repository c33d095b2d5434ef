/*
 * Sets a line edit's maximum length to the largest int, unless it already is.
 */
#include "gui/kit/text_limits.hpp"

#include <limits>

namespace brimlet::gui {

void lift_length_limit(QLineEdit* edit) {
    constexpr int unlimited = std::numeric_limits<int>::max();
    if (edit->maxLength() != unlimited) edit->setMaxLength(unlimited);
}

}  // namespace brimlet::gui
