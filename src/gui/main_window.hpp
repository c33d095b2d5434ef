#pragma once

#include <optional>

#include <QFrame>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QStackedWidget>

#include "gui/environment_manager.hpp"
#include "gui/header_bar.hpp"
#include "gui/help_panel.hpp"
#include "gui/history_panel.hpp"
#include "gui/side_panels.hpp"
#include "gui/toast_layer.hpp"
#include "gui/widgets.hpp"
#include "gui/work_area.hpp"
#include "ui/app.hpp"

namespace brimlet::gui {

inline constexpr int window_width = 1024;
inline constexpr int window_height = 768;

// The main screen: the main column (header, help, work area) beside the side panels, with the toasts on top.
class MainScreen : public QWidget {
    Q_OBJECT
public:
    MainScreen(Emit send, QWidget* parent = nullptr);
    void render(const App& app);
    ToastLayer* toast_layer() const { return toasts_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QHBoxLayout* content_;
    QWidget* main_column_;
    HeaderBar* header_;
    HelpPanel* help_;
    WorkArea* work_area_;
    QFrame* history_rule_;
    HistoryPanelView* history_;
    QFrame* collections_rule_;
    CollectionsSidebarView* collections_;
    ToastLayer* toasts_;
};

// The program's one window: the environment manager while it is open, the main screen otherwise.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Emit send, QWidget* parent = nullptr);
    void render(const App& app);
    MainScreen* main_screen() const { return main_; }
    EnvironmentManagerScreen* environment_manager() const { return environment_manager_; }

private:
    QStackedWidget* screens_;
    MainScreen* main_;
    EnvironmentManagerScreen* environment_manager_;
    std::optional<bool> applied_dark_mode_;
};

}  // namespace brimlet::gui
