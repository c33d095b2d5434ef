/*
 * Tries the Qt-backed clipboard and file dialogs of the platform. The dialog tests hand over a
 * callback, wait until a QFileDialog exists, finish it from code and then pump the event loop by
 * hand until the answer has come through. A dismissed dialog answers with an empty optional.
 */
#include <QClipboard>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

#include "gui/qt_platform.hpp"
#include "gui/real_input.hpp"
#include "support/temp_dir.hpp"
#include "tab_fixture.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;

TEST(QtPlatform, ClipboardTakesWholeTexts) {
    application();
    Platform platform = qt_platform();
    write_clipboard_text(platform.clipboard, "line one\nline two");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "line one\nline two");
}

TEST(QtPlatform, SaveDialogAskedFromAWorkerAnswersWithThePath) {
    application();
    QWidget window;
    window.show();
    test::TempDir folder;
    Platform platform = qt_platform();
    // The outer optional tells whether the callback ran at all, the inner one whether it brought a
    // path.
    std::optional<std::optional<std::string>> answer;
    std::thread worker([&] {
        platform.file_dialogs.save_file({{"JSON", {"json"}}, {"CSV", {"csv"}}}, "response.json",
                                        [&](std::optional<std::string> path) { answer = path; });
    });
    // This thread pumps no events while it waits here, so save_file has to return without the
    // answer; a call that blocked for it would deadlock.
    worker.join();
    QFileDialog* dialog = test::wait_for_file_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"JSON (*.json)", "CSV (*.csv)"}));
    const QString chosen = QString::fromStdString((folder.path / "response.json").string());
    dialog->selectFile(chosen);
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own Save button does
    // Stops at the first answer and gives up after 50 rounds, so a lost answer fails below instead
    // of hanging.
    for (int i = 0; i < 50 && !answer; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, chosen.toStdString());
}

TEST(QtPlatform, ClosedOpenDialogAnswersNothingOnce) {
    application();
    Platform platform = qt_platform();
    int answers = 0;
    // Starts filled, so the last check proves that the callback emptied it.
    std::optional<std::string> last = "unset";
    platform.file_dialogs.open_file({}, [&](std::optional<std::string> path) {
        ++answers;
        last = path;
    });
    QFileDialog* dialog = test::wait_for_file_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    dialog->reject();
    // Keeps pumping after the first answer, so a second one would be counted too.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(last.has_value());
}

}  // namespace
}  // namespace brimlet::gui::http_tab
