#include <cstdio>

#include <QApplication>

#include "gui/main_window.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    brimlet::gui::MainWindow window;
    window.show();
    return app.exec();
}
