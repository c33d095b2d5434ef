#pragma once

#include <QLineEdit>

namespace brimlet::gui {

// A line edit keeps only 32767 characters by default and drops the rest of what is typed, pasted or set without a
// word; the program's fields take any length.
void lift_length_limit(QLineEdit* edit);

}  // namespace brimlet::gui
