// The start-up baseline: a bare Qt main window, nothing else, with the same first-paint report as the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "gui/first_paint_probe.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    window.resize(1280, 800);
    brimlet::gui::watch_first_paint(&window);
    window.show();
    return application.exec();
}
