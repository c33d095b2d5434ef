#pragma once

namespace brimlet::gui {

// Logging, the toolkit, the runtime, boot, the window and the event loop; the process exit status: 0 after the
// window has closed, 1 when start-up failed (with "Error: ..." on the standard error stream).
int app_main(int argc, char** argv);

}  // namespace brimlet::gui
