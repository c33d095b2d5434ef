#include "gui/main_window.hpp"

#include <algorithm>

#include <QApplication>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "gui/kit/focus_ring.hpp"
#include "gui/kit/page_on_first_use.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/split_line.hpp"
#include "gui/kit/warning_box.hpp"
#include "gui/theme.hpp"
#include "ui/views/root_view_model.hpp"

namespace brimlet::gui {

MainScreen::MainScreen(Emit send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      content_(make_split_line(Qt::Horizontal, 7, this)),
      main_column_(new QWidget(content_)),
      header_(new HeaderBar(send_, main_column_)),
      help_(new HelpPanel(main_column_)),
      work_area_(new WorkArea(send_, main_column_)) {
    setObjectName(QStringLiteral("mainScreen"));
    main_column_->setObjectName(QStringLiteral("mainColumn"));
    content_->setObjectName(QStringLiteral("contentSplit"));
    auto* column = new QVBoxLayout(main_column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(help_);
    column->addWidget(work_area_, 1);

    content_->addWidget(main_column_);
    main_column_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    connect(content_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = content_->sizes();
        if (history_ != nullptr && history_->isVisible()) chosen_widths_[SidePanel::History] = sizes[content_->indexOf(history_)];
        if (collections_ != nullptr && collections_->isVisible()) {
            chosen_widths_[SidePanel::Collections] = sizes[content_->indexOf(collections_)];
        }
    });
}

// The panel, built the first time it is asked for: the history panel right of the main column, the collections
// sidebar right of that.
QWidget* MainScreen::side_panel(SidePanel panel) {
    QWidget* built = nullptr;
    if (panel == SidePanel::History) {
        if (history_ == nullptr) {
            history_ = new HistoryPanelView(send_, content_);
            content_->insertWidget(content_->indexOf(main_column_) + 1, history_);
        }
        built = history_;
    } else {
        if (collections_ == nullptr) {
            collections_ = new CollectionsSidebarView(send_, content_);
            content_->addWidget(collections_);
        }
        built = collections_;
    }
    // Narrow enough for any window, never so narrow that nothing of a row shows.
    built->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    built->setMinimumWidth(side_panel_minimum_width);
    content_->setCollapsible(content_->indexOf(built), false);
    return built;
}

// The panels' widths: the one the user chose, else the panel's share of the width.
void MainScreen::place_panels() {
    const int handles = content_->handleWidth() * static_cast<int>(shown_layout_.panels.size());
    const int room = content_->width() - handles;
    if (room <= 0) return;
    int shares = shown_layout_.main_share;
    for (const PanelShare& panel : shown_layout_.panels) shares += panel.share;
    QList<int> sizes(content_->count(), 0);
    int left = room;
    for (const PanelShare& panel : shown_layout_.panels) {
        const auto chosen = chosen_widths_.find(panel.panel);
        const int width = chosen != chosen_widths_.end() ? chosen->second : room * panel.share / shares;
        sizes[content_->indexOf(side_panel(panel.panel))] = width;
        left -= width;
    }
    sizes[content_->indexOf(main_column_)] = std::max(left, 0);
    content_->setSizes(sizes);
}

void MainScreen::render(const AppState& state) {
    header_->render(header_model(state));
    help_->render(help_panel_lines(state));
    work_area_->render(state);

    const ContentLayout layout = content_layout(state);
    bool show_history = false;
    bool show_collections = false;
    for (const PanelShare& panel : layout.panels) {
        side_panel(panel.panel);
        (panel.panel == SidePanel::History ? show_history : show_collections) = true;
    }
    if (history_ != nullptr) {
        show_visible(history_, show_history);
        if (show_history) history_->render(state.history_panel);
    }
    if (collections_ != nullptr) {
        show_visible(collections_, show_collections);
        if (show_collections) collections_->render(state.collections_sidebar);
    }
    if (layout != shown_layout_) {
        shown_layout_ = layout;
        place_panels();
    }
}

void MainScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Until the screen has its size the panels' shares cannot be worked out.
    if (event->oldSize().width() <= 0) place_panels();
}

MainWindow::MainWindow(Emit send, QWidget* parent)
    : QMainWindow(parent),
      send_(send),
      column_(new QWidget(this)),
      screens_(new QStackedWidget(column_)),
      main_(new MainScreen(send, screens_)),
      toasts_(new ToastLayer(this)) {
    setWindowTitle(QStringLiteral("Brimlet Client"));
    setMinimumSize(min_window_width, min_window_height);
    resize(window_width, window_height);
    // The main screen joins the stack on its first render, so its layout is first worked out with its contents.
    main_->hide();
    column_->setObjectName(QStringLiteral("windowColumn"));
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(screens_, 1);
    setCentralWidget(column_);
    new FocusRing(this);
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
    const bool manager_shown = environment_manager_ != nullptr && screens_->currentWidget() == environment_manager_;
    if (state.show_environment_manager) {
        if (!manager_shown) focus_before_manager_ = QApplication::focusWidget();
        // Built the first time it opens: most sessions never open it, and it is not built at start-up for them.
        page_on_first_use(environment_manager_, screens_,
                          [this] { return new EnvironmentManagerScreen(send_, screens_); });
        environment_manager_->render(environment_manager_model(state), state.environment_editor.variable_table);
        screens_->setCurrentWidget(environment_manager_);
    } else {
        main_->render(state);
        if (screens_->indexOf(main_) < 0) screens_->addWidget(main_);
        screens_->setCurrentWidget(main_);
        if (manager_shown) return_focus();
    }
    place_toasts();
    toasts_->render(brimlet::toast_layer(state));
    toasts_->raise();
}

// Over the shown screen and below the database warning, which can come and go without the window resizing.
void MainWindow::place_toasts() {
    column_->layout()->activate();
    toasts_->setGeometry(QRect(screens_->mapTo(this, QPoint(0, 0)), screens_->size()));
}

// The focus goes back to where it was before the manager opened, and nowhere when that is gone: the stack would give
// it to the first control of the main screen, where typed keys would land unasked.
void MainWindow::return_focus() {
    if (focus_before_manager_ != nullptr && focus_before_manager_->isVisible()) {
        focus_before_manager_->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && main_->isAncestorOf(focused)) {
        focused->clearFocus();
    }
    focus_before_manager_ = nullptr;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    place_toasts();
}

}  // namespace brimlet::gui
