// The environment manager in a window of the program's size, as a user with many variables meets it: its buttons
// stay on screen, its table scrolls, Escape closes it, and its messages show above it.

#include <fstream>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>

#include "gui/gui_fixture.hpp"
#include "gui/look.hpp"
#include "gui/main_window.hpp"
#include "gui/real_input.hpp"
#include "storage/environments.hpp"
#include "support/temp_dir.hpp"

namespace brimlet::test {
namespace {

struct EnvironmentManagerWindow : HostFixture {
    TempDir folder;
    int dialogs_opened = 0;

    // Boots with the stored environment "dev", and an open dialog that answers a .env file of `count` variables.
    void start_with_env_file(int count) {
        const auto path = folder.path / "many.env";
        {
            std::ofstream file(path, std::ios::binary);
            for (int i = 0; i < count; ++i) file << "VARIABLE_" << i << "=value number " << i << "\n";
        }
        BootedApp app = boot_on_file(folder.path, secrets.store);
        ASSERT_TRUE(insert_environment(app.services.db, "dev"));
        auto listed = list_environments(app.services.db);
        ASSERT_TRUE(listed);
        app.state.environments = *listed;
        app.state.environment_editor.environments = *listed;
        app.services.platform.file_dialogs.open_file = [this, path](std::vector<FileFilter>, DialogAnswer reply) {
            ++dialogs_opened;
            reply(path.string());
        };
        start(std::move(app));
    }

    int shown_rows() {
        int rows = 0;
        for (auto* key : host->window().findChildren<QLineEdit*>(QStringLiteral("keyInput"))) rows += key->isVisible();
        return rows;
    }
};

TEST_F(EnvironmentManagerWindow, TwoHundredVariablesScrollWhileTheButtonsStayInTheWindow) {
    start_with_env_file(200);
    host->window().resize(gui::window_width, gui::window_height);
    settle_events();
    const QSize minimum = host->window().minimumSizeHint();

    ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
    ASSERT_TRUE(choose(find<QComboBox>("editedEnvironmentPickList"), 0));
    EXPECT_EQ(host->window().minimumSizeHint(), minimum);
    ASSERT_TRUE(click(find<QPushButton>("loadEnvButton")));
    ASSERT_TRUE(wait_for([&] { return host->window().findChildren<QLineEdit*>(QStringLiteral("keyInput")).size() == 200; }));
    settle_events();

    EXPECT_EQ(host->window().size(), QSize(gui::window_width, gui::window_height));
    EXPECT_EQ(host->window().minimumSizeHint(), minimum);
    for (const char* name : {"saveEnvironmentButton", "createEnvironmentButton", "closeEnvironmentManagerButton",
                             "newEnvironmentNameInput", "environmentNameInput"}) {
        EXPECT_TRUE(wholly_visible(find<QWidget>(name))) << name;
    }
    EXPECT_TRUE(save_screenshot(host->window(), "environment_manager_200_variables"));

    // The rows scroll in their own area under the wheel.
    auto* table = find<QWidget>("environmentVariables");
    auto* area = find<QScrollArea>("environmentVariablesArea");
    ASSERT_TRUE(area != nullptr && area->isAncestorOf(table));
    QScrollBar* bar = area->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    auto* first_value = table->findChild<QLineEdit*>(QStringLiteral("valueInput"));
    ASSERT_TRUE(wheel(first_value, -3));
    EXPECT_GT(bar->value(), 0);

    // Saved, every variable is in the stored row.
    ASSERT_TRUE(click(find<QPushButton>("saveEnvironmentButton")));
    SQLite::Database db((folder.path / database_file_name).string(), SQLite::OPEN_READONLY);
    SQLite::Statement stored(db, "SELECT variables FROM environments WHERE name = 'dev'");
    ASSERT_TRUE(stored.executeStep());
    const auto variables = nlohmann::json::parse(stored.getColumn(0).getString());
    ASSERT_EQ(variables.size(), 200u);
    EXPECT_EQ(variables[199], nlohmann::json::array({"VARIABLE_199", "value number 199"}));

    ASSERT_TRUE(click(find<QPushButton>("closeEnvironmentManagerButton")));
    EXPECT_TRUE(host->window().main_screen()->isVisible());
    EXPECT_EQ(host->window().minimumSizeHint(), minimum);
}

// With a few variables the buttons sit right below the last row, not at the foot of the window.
TEST_F(EnvironmentManagerWindow, AFewVariablesKeepTheButtonsRightBelowThem) {
    start_with_env_file(3);
    host->window().resize(gui::window_width, gui::window_height);
    ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
    ASSERT_TRUE(choose(find<QComboBox>("editedEnvironmentPickList"), 0));
    ASSERT_TRUE(click(find<QPushButton>("loadEnvButton")));
    ASSERT_TRUE(wait_for([&] { return shown_rows() == 3; }));
    settle_events();

    auto* add = find<QWidget>("addRowButton");
    auto* save = find<QWidget>("saveEnvironmentButton");
    ASSERT_TRUE(wholly_visible(add));
    ASSERT_TRUE(wholly_visible(save));
    const int below_rows = save->mapTo(&host->window(), QPoint(0, 0)).y() -
                           add->mapTo(&host->window(), QPoint(0, add->height())).y();
    EXPECT_GE(below_rows, 0);
    EXPECT_LE(below_rows, 40);
    EXPECT_EQ(find<QScrollArea>("environmentVariablesArea")->verticalScrollBar()->maximum(), 0);

    // Five more rows, and the buttons move down with them.
    const int save_at = save->mapTo(&host->window(), QPoint(0, 0)).y();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(click(find<QPushButton>("addRowButton")));
    ASSERT_TRUE(wait_for([&] { return shown_rows() == 8; }));
    settle_events();
    EXPECT_GT(save->mapTo(&host->window(), QPoint(0, 0)).y(), save_at + 150);
    EXPECT_TRUE(wholly_visible(save));
}

TEST_F(EnvironmentManagerWindow, EscapeClosesIt) {
    start_with_env_file(3);
    auto* url = find<QLineEdit>("urlInput");
    ASSERT_TRUE(click(url));
    // Opened from the keyboard, at the window as the platform delivers keys.
    QTest::keyClick(host->window().windowHandle(), Qt::Key_E, Qt::ControlModifier);
    settle_events();
    ASSERT_TRUE(host->state().show_environment_manager);
    // Straight after opening, wherever the focus went.
    press_key(QApplication::focusWidget() ? QApplication::focusWidget() : &host->window(), Qt::Key_Escape);
    EXPECT_FALSE(host->state().show_environment_manager);
    EXPECT_TRUE(host->window().main_screen()->isVisible());
    // The keys go back to the field that had them.
    EXPECT_EQ(QApplication::focusWidget(), url);

    // From a field of the form.
    ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
    ASSERT_TRUE(choose(find<QComboBox>("editedEnvironmentPickList"), 0));
    ASSERT_TRUE(type_into(find<QLineEdit>("defaultEndpointInput"), QStringLiteral("http://127.0.0.1")));
    press_key(find<QLineEdit>("defaultEndpointInput"), Qt::Key_Escape);
    EXPECT_FALSE(host->state().show_environment_manager);
}

// A message raised while the manager covers the window shows on top of it, in both themes.
TEST_F(EnvironmentManagerWindow, ItsToastsShowAboveIt) {
    start_with_env_file(3);
    for (const bool dark : {true, false}) {
        if (host->state().dark_mode != dark) {
            ASSERT_TRUE(click(find<QPushButton>("themeButton")));
        }
        ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
        // "dev" exists: creating it again is refused with an error toast.
        ASSERT_TRUE(type_into(find<QLineEdit>("newEnvironmentNameInput"), QStringLiteral("dev")));
        ASSERT_TRUE(click(find<QPushButton>("createEnvironmentButton")));
        ASSERT_FALSE(host->state().toasts.items.empty());
        settle_events();

        auto* toast = host->window().findChild<gui::ToastWidget*>(QStringLiteral("toast"));
        ASSERT_TRUE(toast != nullptr);
        EXPECT_TRUE(toast->isVisible());
        EXPECT_TRUE(toast->text().startsWith(QStringLiteral("Error creating environment: "))) << toast->text().toStdString();
        const QRect in_window(toast->mapTo(&host->window(), QPoint(0, 0)), toast->size());
        EXPECT_TRUE(host->window().rect().contains(in_window));
        // What the window shows there is the toast.
        const QRect inner = QRect(QPoint(0, 0), toast->size()).adjusted(10, 10, -10, -10);
        const QImage shown = host->window().grab(inner.translated(in_window.topLeft())).toImage();
        EXPECT_LT(differing_share(shown, toast->grab(inner).toImage()), 0.02);
        EXPECT_TRUE(save_screenshot(host->window(), dark ? "environment_manager_toast_dark" : "environment_manager_toast_light"));
        ASSERT_TRUE(click(find<QPushButton>("closeEnvironmentManagerButton")));
    }
}

// A name another environment has, given to a new one or to a renamed one, is refused in words the user reads;
// the database keeps the names it had.
TEST_F(EnvironmentManagerWindow, ANameTakenIsSaidToBeTaken) {
    start_with_env_file(1);
    const auto stored_names = [&] {
        SQLite::Database db((folder.path / database_file_name).string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT name FROM environments ORDER BY id");
        std::vector<std::string> names;
        while (query.executeStep()) names.push_back(query.getColumn(0).getString());
        return names;
    };
    const auto last_toast = [&] {
        const auto& items = host->state().toasts.items;
        return items.empty() ? std::string() : items.back().text;
    };
    ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
    ASSERT_TRUE(type_into(find<QLineEdit>("newEnvironmentNameInput"), QStringLiteral("dev")));
    ASSERT_TRUE(click(find<QPushButton>("createEnvironmentButton")));
    EXPECT_EQ(last_toast(), "Error creating environment: an environment named \"dev\" already exists");
    EXPECT_EQ(stored_names(), std::vector<std::string>{"dev"});

    ASSERT_TRUE(type_into(find<QLineEdit>("newEnvironmentNameInput"), QStringLiteral("prod")));
    ASSERT_TRUE(click(find<QPushButton>("createEnvironmentButton")));
    ASSERT_EQ(stored_names(), (std::vector<std::string>{"dev", "prod"}));
    ASSERT_TRUE(choose(find<QComboBox>("editedEnvironmentPickList"), QStringLiteral("prod")));
    ASSERT_TRUE(type_into(find<QLineEdit>("environmentNameInput"), QStringLiteral("dev")));
    ASSERT_TRUE(click(find<QPushButton>("saveEnvironmentButton")));
    EXPECT_EQ(last_toast(), "Error saving environment: an environment named \"dev\" already exists");
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"dev", "prod"}));
}

// The line of the variable table that shows the key, or null.
QWidget* line_of(QWidget* table, const QString& key) {
    for (auto* input : table->findChildren<QLineEdit*>(QStringLiteral("keyInput"))) {
        if (input->isVisible() && input->text() == key) return input->parentWidget();
    }
    return nullptr;
}

// Removing a variable leaves the rows where they were and the keyboard on the row that took its place, so the
// next click at the same spot removes that row, not one at the table's end.
TEST_F(EnvironmentManagerWindow, RemovingAVariableKeepsTheTableWhereItWas) {
    start_with_env_file(60);
    host->window().resize(gui::window_width, gui::window_height);
    ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
    ASSERT_TRUE(choose(find<QComboBox>("editedEnvironmentPickList"), 0));
    ASSERT_TRUE(click(find<QPushButton>("loadEnvButton")));
    ASSERT_TRUE(wait_for([&] { return shown_rows() == 60; }));
    settle_events();
    auto* table = find<QWidget>("environmentVariables");
    QScrollBar* bar = find<QScrollArea>("environmentVariablesArea")->verticalScrollBar();
    ASSERT_TRUE(wheel(table->findChild<QLineEdit*>(QStringLiteral("valueInput")), -6));
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    ASSERT_LT(scrolled, bar->maximum() - 200);

    // The row in the middle of the visible rows.
    QWidget* viewport = find<QScrollArea>("environmentVariablesArea")->viewport();
    const QPoint middle = viewport->mapTo(&host->window(), viewport->rect().center());
    QString removed;
    int nearest = viewport->height();
    for (auto* input : table->findChildren<QLineEdit*>(QStringLiteral("keyInput"))) {
        const int distance = std::abs(input->mapTo(&host->window(), input->rect().center()).y() - middle.y());
        if (distance < nearest) {
            nearest = distance;
            removed = input->text();
        }
    }
    ASSERT_TRUE(removed.startsWith(QStringLiteral("VARIABLE_"))) << removed.toStdString();
    const int number = removed.mid(9).toInt();
    const QString next = QStringLiteral("VARIABLE_%1").arg(number + 1);
    const QString after = QStringLiteral("VARIABLE_%1").arg(number + 2);
    auto* remove = line_of(table, removed)->findChild<QWidget*>(QStringLiteral("removeButton"));
    const QPoint spot = remove->mapTo(&host->window(), remove->rect().center());

    ASSERT_TRUE(click(remove));
    ASSERT_TRUE(wait_for([&] { return shown_rows() == 59; }));
    settle_events();
    EXPECT_EQ(bar->value(), scrolled);
    ASSERT_NE(line_of(table, next), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), line_of(table, next)->findChild<QWidget*>(QStringLiteral("removeButton")));
    // The same spot is the next row's remove button now, and a second click removes that row.
    QWidget* under = host->window().childAt(spot);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->objectName(), QStringLiteral("removeButton"));
    EXPECT_EQ(under->parentWidget(), line_of(table, next));
    ASSERT_TRUE(click(under));
    ASSERT_TRUE(wait_for([&] { return shown_rows() == 58; }));
    settle_events();
    EXPECT_EQ(bar->value(), scrolled);
    ASSERT_NE(line_of(table, after), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), line_of(table, after)->findChild<QWidget*>(QStringLiteral("removeButton")));

    // Stored: exactly those two are gone, every other variable as it was.
    ASSERT_TRUE(click(find<QPushButton>("saveEnvironmentButton")));
    SQLite::Database db((folder.path / database_file_name).string(), SQLite::OPEN_READONLY);
    SQLite::Statement stored(db, "SELECT variables FROM environments WHERE name = 'dev'");
    ASSERT_TRUE(stored.executeStep());
    nlohmann::json expected = nlohmann::json::array();
    for (int i = 0; i < 60; ++i) {
        if (i == number || i == number + 1) continue;
        expected.push_back({"VARIABLE_" + std::to_string(i), "value number " + std::to_string(i)});
    }
    EXPECT_EQ(nlohmann::json::parse(stored.getColumn(0).getString()), expected);
}

// Deleting an environment from the keyboard: the question takes the keyboard, and no Space pressed on after an
// answer lands on " Load .env" (which would open a file dialog).
TEST_F(EnvironmentManagerWindow, TheKeyboardStaysOnHarmlessControlsWhileDeleting) {
    start_with_env_file(3);
    host->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host->window()));
    ASSERT_TRUE(click(find<QPushButton>("manageEnvironmentsButton")));
    ASSERT_TRUE(choose(find<QComboBox>("editedEnvironmentPickList"), 0));
    const auto focus_name = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    const auto space = [] { press_key(QApplication::focusWidget(), Qt::Key_Space); };

    // Asked with a click, cancelled with Space: the keyboard goes back to " Delete".
    ASSERT_TRUE(click(find<QPushButton>("deleteEnvironmentButton")));
    ASSERT_TRUE(find<QWidget>("confirmDeleteEnvironment")->isVisible());
    EXPECT_EQ(focus_name(), QStringLiteral("cancelDeleteButton"));
    space();
    EXPECT_FALSE(find<QWidget>("confirmDeleteEnvironment")->isVisible());
    EXPECT_EQ(focus_name(), QStringLiteral("deleteEnvironmentButton"));
    EXPECT_EQ(dialogs_opened, 0);

    // Asked with Space, answered "Delete?" with Space: the keyboard lands on the environment picker.
    space();
    ASSERT_TRUE(find<QWidget>("confirmDeleteEnvironment")->isVisible());
    EXPECT_EQ(focus_name(), QStringLiteral("cancelDeleteButton"));
    press_key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focus_name(), QStringLiteral("confirmDeleteButton"));
    space();
    EXPECT_TRUE(host->state().environments.empty());
    EXPECT_EQ(focus_name(), QStringLiteral("editedEnvironmentPickList"));
    space();
    EXPECT_EQ(dialogs_opened, 0);
    if (auto* picker = find<QComboBox>("editedEnvironmentPickList"); picker->view()->isVisible()) {
        press_key(picker->view(), Qt::Key_Escape);
    }

    SQLite::Database db((folder.path / database_file_name).string(), SQLite::OPEN_READONLY);
    SQLite::Statement stored(db, "SELECT COUNT(*) FROM environments");
    ASSERT_TRUE(stored.executeStep());
    EXPECT_EQ(stored.getColumn(0).getInt(), 0);
}

}  // namespace
}  // namespace brimlet::test
