#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/app_host.hpp"
#include "gui/icon_font.hpp"
#include "gui/theme.hpp"
#include "storage/database.hpp"
#include "support/fake_secret_store.hpp"
#include "support/qt_wait.hpp"
#include "ui/app_fixture.hpp"
#include "ui/message.hpp"

namespace brimlet::test {

// One QApplication for the whole test program, styled and with the icon font, as the program starts it.
inline QApplication& qt_application() {
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tests_gui";
        static char* argv[] = {name, nullptr};
        auto* created = new QApplication(argc, argv);
        gui::apply_base_style();
        gui::register_icon_font();
        return created;
    }();
    return *application;
}

// Writes the widget's picture as <build>/screenshots/<name>.png, for a look by eye.
inline ::testing::AssertionResult save_screenshot(QWidget& widget, const std::string& name) {
    const auto folder = std::filesystem::path(BRIMLET_TEST_BINARY_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const auto file = folder / (name + ".png");
    if (!widget.grab().save(QString::fromStdString(file.string()))) return ::testing::AssertionFailure() << file;
    if (std::filesystem::file_size(file) <= 1000u) return ::testing::AssertionFailure() << file << " is nearly empty";
    return ::testing::AssertionSuccess();
}

// A host with its window shown, recording every message it applies.
struct HostFixture : testing::Test {
    FakeSecretStore secrets = make_fake_secret_store();
    std::unique_ptr<gui::AppHost> host;
    std::vector<Message> applied;

    void SetUp() override { qt_application(); }
    void TearDown() override { host.reset(); }

    void start(BootedApp app) {
        host = std::make_unique<gui::AppHost>(std::make_unique<runtime::Runtime>(), std::move(app.state),
                                               std::move(app.services));
        host->set_observer([this](const Message& message) { applied.push_back(message); });
        host->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window()));
    }
    void start() { start(boot_in_memory(secrets.store)); }

    template <class T>
    T* find(const char* name) {
        return host->window().findChild<T*>(QString::fromLatin1(name));
    }
    // The one of that name on screen: each HTTP tab has its own copy of the tab's widgets, and only the active
    // tab's are shown.
    template <class T>
    T* shown(const char* name) {
        for (T* widget : host->window().findChildren<T*>(QString::fromLatin1(name))) {
            if (widget->isVisible()) return widget;
        }
        ADD_FAILURE() << "no " << name << " on screen";
        return nullptr;
    }
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> texts;
        for (const Toast& toast : host->state().toasts.items) texts.push_back(toast.text);
        return texts;
    }
    // Lets queued messages and task results reach the loop.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

}  // namespace brimlet::test
