#pragma once

#include <memory>

#include <QApplication>

#include "gui/theme.hpp"

namespace brimlet::bench {

// The toolkit for a benchmark of the screen: offscreen unless QT_QPA_PLATFORM names a platform, with the program's
// style and text.
inline std::unique_ptr<QApplication> start_gui_benchmark_app(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto application = std::make_unique<QApplication>(argc, argv);
    gui::apply_base_style();
    return application;
}

}  // namespace brimlet::bench
