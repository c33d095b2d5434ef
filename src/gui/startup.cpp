#include "gui/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QtGlobal>

#include "gui/app_host.hpp"
#include "gui/first_paint_probe.hpp"
#include "gui/qt_platform.hpp"
#include "gui/icon_font.hpp"
#include "gui/theme.hpp"
#include "ui/boot.hpp"
#include "util/log.hpp"

namespace brimlet::gui {

namespace {

[[noreturn]] void fail_start(const std::string& error) {
    std::fputs(("Error: " + error + "\n").c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

QtMessageHandler previous_handler = nullptr;

// While the toolkit starts, a fatal toolkit error (no display, no platform plugin) ends the process with status 1
// and the error on stderr instead of an abort.
void startup_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) fail_start(text.trimmed().toStdString());
    if (previous_handler) previous_handler(type, context, text);
}

// The toolkit itself, with a fatal start-up error turned into exit status 1.
std::unique_ptr<QApplication> start_toolkit(int& argc, char** argv) {
    previous_handler = qInstallMessageHandler(startup_message_handler);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous_handler);
    return application;
}

}  // namespace

int app_main(int argc, char** argv) {
    init_logging();
    auto application = start_toolkit(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimlet Client"));
    apply_base_style();
    if (!register_icon_font()) fail_start("the icon font could not be registered");

    auto runtime = std::make_unique<runtime::Runtime>();
    auto app = app_new();
    if (!app) fail_start(app_error_display(app.error()));
    app->services.platform = qt_platform();

    AppHost host(std::move(runtime), std::move(app->state), std::move(app->services));
    watch_first_paint(&host.window());
    host.window().show();
    application->exec();
    return 0;
}

}  // namespace brimlet::gui
