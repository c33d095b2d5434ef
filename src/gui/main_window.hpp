#pragma once

#include <QFrame>
#include <QHBoxLayout>
#include <QMainWindow>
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

namespace brimlet::gui {

inline constexpr int window_width = 1024;
inline constexpr int window_height = 768;

// The main screen: the main column (header, help, work area) beside the side panels, with the toasts on top.
class MainScreen : public QWidget {
    Q_OBJECT
public:
    MainScreen(Emit send, QWidget* parent = nullptr);
    void render(const AppState& state);
    ToastLayer* toast_layer() const { return toasts_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* side_panel(SidePanel panel);

    Emit send_;
    QHBoxLayout* content_;
    QWidget* main_column_;
    HeaderBar* header_;
    HelpPanel* help_;
    WorkArea* work_area_;
    // The side panels and their rules are built the first time they open.
    QFrame* history_rule_ = nullptr;
    HistoryPanelView* history_ = nullptr;
    QFrame* collections_rule_ = nullptr;
    CollectionsSidebarView* collections_ = nullptr;
    ToastLayer* toasts_;
};

// The program's one window: the environment manager while it is open, the main screen otherwise, under the warning
// that changes are not being kept while the database cannot keep them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Emit send, QWidget* parent = nullptr);
    void render(const AppState& state);
    MainScreen* main_screen() const { return main_; }
    // Null until the environment manager has been opened once.
    EnvironmentManagerScreen* environment_manager() const { return environment_manager_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void show_database_warning(const std::optional<DatabaseWarning>& warning);

    Emit send_;
    QWidget* column_;
    // Built the first time there is something to warn of.
    QWidget* database_warning_ = nullptr;
    QStackedWidget* screens_;
    MainScreen* main_;
    EnvironmentManagerScreen* environment_manager_ = nullptr;
};

}  // namespace brimlet::gui
