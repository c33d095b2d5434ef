#pragma once

#include <vector>

#include <QStringList>

#include "ui/platform/platform.hpp"

namespace brimlet::gui {

// The clipboard, the native file dialogs and the default browser for the core. Callable from any thread: each request is carried to
// the UI thread and the dialog opens there on a later turn of the loop, window-modal over the active window and
// without blocking the loop; the answer comes when the user closes it.
Platform qt_platform();

// The dialog's name filters: "{name} (*.{ext} ...)" for each filter, in order.
QStringList name_filters(const std::vector<FileFilter>& filters);

}  // namespace brimlet::gui
