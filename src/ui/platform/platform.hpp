#pragma once

#include "ui/platform/browser.hpp"
#include "ui/platform/clipboard.hpp"
#include "ui/platform/file_dialogs.hpp"

namespace brimlet {

// The platform effects the core asks for (clipboard, file dialogs, the browser); the GUI provides them at
// start-up, tests provide fakes.
struct Platform {
    Clipboard clipboard;
    FileDialogs file_dialogs;
    BrowserOpener browser;
};

}  // namespace brimlet
