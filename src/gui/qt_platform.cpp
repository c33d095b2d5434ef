#include "gui/qt_platform.hpp"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>

#include "gui/file_dialog_icons.hpp"
#include "gui/kit/qt_bridge.hpp"

namespace brimlet::gui {

namespace {

// Runs `work` on the UI thread on a later turn of its loop, whatever thread asks.
template <typename F>
void on_ui_thread(F work) {
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

} // namespace

// "Env file (*.env)" for each filter, in order.
QStringList name_filters(const std::vector<FileFilter>& filters) {
    QStringList names;
    for (const auto& filter : filters) {
        QStringList patterns;
        for (const auto& extension : filter.extensions) patterns << QStringLiteral("*.") + to_qt(extension);
        names << QStringLiteral("%1 (%2)").arg(to_qt(filter.name), patterns.join(QLatin1Char(' ')));
    }
    return names;
}

namespace {

// The folder of the last file chosen in this run; empty until then. Used on the UI thread only.
using LastFolder = std::shared_ptr<QString>;

void open_dialog(QFileDialog::AcceptMode mode, const std::vector<FileFilter>& filters, const QString& suggested_name,
                 const LastFolder& last_folder, DialogAnswer answer) {
    // Not the program's working folder, which means nothing to a user: the folder used last, else home.
    auto* dialog = new QFileDialog(QApplication::activeWindow(), QString(),
                                   last_folder->isEmpty() ? QDir::homePath() : *last_folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A dialog here only picks a path to read or write: Qt's own dialog, read-only, so that nothing in it deletes,
    // renames or creates a file or folder (a desktop's native dialog would offer all three), and with icons that
    // never read a file, so no typed path can block the window.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog->setIconProvider(&file_dialog_icons());
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!filters.empty()) dialog->setNameFilters(name_filters(filters));
    if (mode == QFileDialog::AcceptSave && !filters.empty()) {
        // A name typed without an extension takes the chosen filter's, so the file is what the filter said.
        auto suffix_of = [filters](const QString& chosen) {
            const QStringList names = name_filters(filters);
            const auto at = static_cast<std::size_t>(std::max<qsizetype>(0, names.indexOf(chosen)));
            return at < filters.size() && !filters[at].extensions.empty() ? to_qt(filters[at].extensions.front())
                                                                          : QString();
        };
        dialog->setDefaultSuffix(suffix_of(dialog->selectedNameFilter()));
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                         [dialog, suffix_of](const QString& chosen) { dialog->setDefaultSuffix(suffix_of(chosen)); });
    }
    if (!suggested_name.isEmpty()) dialog->selectFile(suggested_name);
    // Exactly one answer, whether a file is chosen or the dialog is closed another way.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer, answered, last_folder](const QString& path) {
        if (*answered) return;
        *answered = true;
        *last_folder = QFileInfo(path).absolutePath();
        answer(from_qt(path));
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [answer, answered](int) {
        if (*answered) return;
        *answered = true;
        answer(std::nullopt);
    });
    dialog->open();
}

}  // namespace

Platform qt_platform() {
    Platform platform;
    platform.clipboard.write_text = [](std::string text) {
        auto write = [text = std::move(text)] {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(to_qt(text));
        };
        if (QThread::currentThread() == qApp->thread()) {
            write();
        } else {
            on_ui_thread(std::move(write));
        }
    };
    auto last_folder = std::make_shared<QString>();
    platform.file_dialogs.open_file = [last_folder](std::vector<FileFilter> filters, DialogAnswer answer) {
        on_ui_thread([filters = std::move(filters), last_folder, answer = std::move(answer)]() mutable {
            open_dialog(QFileDialog::AcceptOpen, filters, QString(), last_folder, std::move(answer));
        });
    };
    platform.file_dialogs.save_file = [last_folder](std::vector<FileFilter> filters, std::string suggested_name,
                                                    DialogAnswer answer) {
        on_ui_thread([filters = std::move(filters), name = to_qt(suggested_name), last_folder,
                      answer = std::move(answer)]() mutable {
            open_dialog(QFileDialog::AcceptSave, filters, name, last_folder, std::move(answer));
        });
    };
    // The core has checked the URL (http or https only); the desktop opens it without any shell.
    platform.browser.open_url = [](std::string url, std::function<void(bool)> done) {
        on_ui_thread([url = to_qt(url), done = std::move(done)] {
            bool opened = QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
            if (done) done(opened);
        });
    };
    return platform;
}

}  // namespace brimlet::gui
