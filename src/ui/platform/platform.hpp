#pragma once

#include "ui/platform/clipboard.hpp"
#include "ui/platform/file_dialogs.hpp"

namespace brimlet {

// The platform effects the core asks for; the GUI provides them at start-up, tests provide fakes.
struct Platform {
    Clipboard clipboard;
    FileDialogs file_dialogs;
};

}  // namespace brimlet
