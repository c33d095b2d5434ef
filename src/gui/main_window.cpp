#include "gui/main_window.hpp"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "gui/kit/page_on_first_use.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/warning_box.hpp"
#include "gui/theme.hpp"
#include "ui/views/root_view_model.hpp"

namespace brimlet::gui {

namespace {

QFrame* vertical_rule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setLineWidth(1);
    rule->setFixedWidth(1);
    // A soft line that reads in both themes.
    QPalette palette = rule->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 128, 128, 110));
    rule->setPalette(palette);
    return rule;
}

// Setting a stretch lays the whole row out again even when it is unchanged.
void show_stretch(QBoxLayout* layout, QWidget* widget, int stretch) {
    if (layout->stretch(layout->indexOf(widget)) != stretch) layout->setStretchFactor(widget, stretch);
}

}  // namespace

MainScreen::MainScreen(Emit send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      content_(new QHBoxLayout(this)),
      main_column_(new QWidget(this)),
      header_(new HeaderBar(send_, main_column_)),
      help_(new HelpPanel(main_column_)),
      work_area_(new WorkArea(send_, main_column_)),
      toasts_(new ToastLayer(this)) {
    setObjectName(QStringLiteral("mainScreen"));
    main_column_->setObjectName(QStringLiteral("mainColumn"));
    auto* column = new QVBoxLayout(main_column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(help_);
    column->addWidget(work_area_, 1);

    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(0);
    content_->addWidget(main_column_);
    main_column_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    toasts_->raise();
}

// The panel, built with its rule the first time it is asked for: the history panel right of the main column, the
// collections sidebar right of that.
QWidget* MainScreen::side_panel(SidePanel panel) {
    if (panel == SidePanel::History) {
        if (history_ == nullptr) {
            history_rule_ = vertical_rule(this);
            history_rule_->setObjectName(QStringLiteral("historyRule"));
            history_ = new HistoryPanelView(send_, this);
            history_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            const int after_main = content_->indexOf(main_column_) + 1;
            content_->insertWidget(after_main, history_rule_);
            content_->insertWidget(after_main + 1, history_);
        }
        return history_;
    }
    if (collections_ == nullptr) {
        collections_rule_ = vertical_rule(this);
        collections_rule_->setObjectName(QStringLiteral("collectionsRule"));
        collections_ = new CollectionsSidebarView(send_, this);
        collections_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        content_->addWidget(collections_rule_);
        content_->addWidget(collections_);
    }
    return collections_;
}

void MainScreen::render(const AppState& state) {
    header_->render(header_model(state));
    help_->render(help_panel_lines(state));
    work_area_->render(state);

    const ContentLayout layout = content_layout(state);
    bool show_history = false;
    bool show_collections = false;
    show_stretch(content_, main_column_, layout.main_share);
    for (const PanelShare& panel : layout.panels) {
        show_stretch(content_, side_panel(panel.panel), panel.share);
        (panel.panel == SidePanel::History ? show_history : show_collections) = true;
    }
    if (history_ != nullptr) {
        history_rule_->setVisible(show_history);
        history_->setVisible(show_history);
        if (show_history) history_->render(state.history_panel);
    }
    if (collections_ != nullptr) {
        collections_rule_->setVisible(show_collections);
        collections_->setVisible(show_collections);
        if (show_collections) collections_->render(state.collections_sidebar);
    }

    toasts_->render(brimlet::toast_layer(state));
    toasts_->raise();
}

void MainScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    toasts_->setGeometry(rect());
}

MainWindow::MainWindow(Emit send, QWidget* parent)
    : QMainWindow(parent),
      send_(send),
      column_(new QWidget(this)),
      screens_(new QStackedWidget(column_)),
      main_(new MainScreen(send, screens_)) {
    setWindowTitle(QStringLiteral("Brimlet Client"));
    resize(window_width, window_height);
    // The main screen joins the stack on its first render, so its layout is first worked out with its contents.
    main_->hide();
    column_->setObjectName(QStringLiteral("windowColumn"));
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(screens_, 1);
    setCentralWidget(column_);
}

void MainWindow::show_database_warning(const std::optional<DatabaseWarning>& warning) {
    if (!warning) {
        if (database_warning_ != nullptr) database_warning_->parentWidget()->hide();
        return;
    }
    if (database_warning_ == nullptr) {
        // Set off from the window's edges as the header's controls are.
        auto* holder = new QWidget(column_);
        auto* margins = new QVBoxLayout(holder);
        margins->setContentsMargins(10, 10, 10, 0);
        database_warning_ = make_warning_box(QStringLiteral("databaseWarning"), QString(), true, holder);
        margins->addWidget(database_warning_);
        static_cast<QVBoxLayout*>(column_->layout())->insertWidget(0, holder);
        colour_warning_box(database_warning_, palette());
    }
    show_warning_text(database_warning_, to_qt(warning->text));
    database_warning_->parentWidget()->show();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && database_warning_ != nullptr) {
        colour_warning_box(database_warning_, palette());
    }
}

void MainWindow::render(const AppState& state) {
    if (!theme_applied(state.dark_mode)) apply_theme(state.dark_mode);
    show_database_warning(state.database_warning);
    if (state.show_environment_manager) {
        // Built the first time it opens: most sessions never open it, and it is not built at start-up for them.
        page_on_first_use(environment_manager_, screens_,
                          [this] { return new EnvironmentManagerScreen(send_, screens_); });
        environment_manager_->render(environment_manager_model(state), state.environment_editor.variable_table);
        screens_->setCurrentWidget(environment_manager_);
        return;
    }
    main_->render(state);
    if (screens_->indexOf(main_) < 0) screens_->addWidget(main_);
    screens_->setCurrentWidget(main_);
}

}  // namespace brimlet::gui
