#include "gui/main_window.hpp"

namespace brimlet::gui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Brimlet Client"));
    resize(1024, 768);
}

}  // namespace brimlet::gui
