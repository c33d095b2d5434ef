#pragma once

#include <QPixmap>

namespace brimlet::gui::http_tab {

// The application's logo, drawn at the given size in logical pixels.
QPixmap logo_pixmap(int size);

}  // namespace brimlet::gui::http_tab
