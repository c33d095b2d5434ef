#pragma once

#include <map>

#include <QMainWindow>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>

#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/environment_manager.hpp"
#include "gui/header_bar.hpp"
#include "gui/help_panel.hpp"
#include "gui/history_panel.hpp"
#include "gui/toast_layer.hpp"
#include "gui/widgets.hpp"
#include "gui/work_area.hpp"
#include "ui/app_state.hpp"
#include "ui/views/root_view_model.hpp"

namespace brimlet::gui {

inline constexpr int window_width = 1024;
inline constexpr int window_height = 768;
// The smallest the window goes, whatever the mode, the panels and the sections open: every control of every view
// fits in it whole, on wrapped lines or in scrolled areas where the room runs short.
inline constexpr int min_window_width = 800;
inline constexpr int min_window_height = 600;
inline constexpr int side_panel_minimum_width = 160;

// The main screen: the main column (header, help, work area) beside the side panels. The lines between them move
// with the mouse; a panel the user has widened or narrowed keeps that width for the run, also when it is closed and
// opened again.
class MainScreen : public QWidget {
    Q_OBJECT
public:
    MainScreen(Emit send, QWidget* parent = nullptr);
    void render(const AppState& state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* side_panel(SidePanel panel);
    void place_panels();

    Emit send_;
    QSplitter* content_;
    QWidget* main_column_;
    HeaderBar* header_;
    HelpPanel* help_;
    WorkArea* work_area_;
    // The side panels are built the first time they open.
    HistoryPanelView* history_ = nullptr;
    CollectionsSidebarView* collections_ = nullptr;
    ContentLayout shown_layout_;
    std::map<SidePanel, int> chosen_widths_;  // the widths the user gave the panels by moving a line
};

// The program's one window: the environment manager while it is open, the main screen otherwise, with the toasts
// on top of either, under the warning that changes are not being kept while the database cannot keep them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Emit send, QWidget* parent = nullptr);
    void render(const AppState& state);
    MainScreen* main_screen() const { return main_; }
    // Null until the environment manager has been opened once.
    EnvironmentManagerScreen* environment_manager() const { return environment_manager_; }
    ToastLayer* toast_layer() const { return toasts_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void return_focus();
    void place_toasts();
    void show_database_warning(const std::optional<DatabaseWarning>& warning);

    Emit send_;
    QWidget* column_;
    // Built the first time there is something to warn of.
    QWidget* database_warning_ = nullptr;
    QStackedWidget* screens_;
    MainScreen* main_;
    EnvironmentManagerScreen* environment_manager_ = nullptr;
    ToastLayer* toasts_;
    QPointer<QWidget> focus_before_manager_;  // where the keys went before the manager opened
};

}  // namespace brimlet::gui
