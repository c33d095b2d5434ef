/*
 * Shows the collections panel and turns what the user does there into collection messages; it
 * changes no collection itself. Each render turns the state into a model, updates the fixed
 * widgets and hands the rows to the list's model, whose signals then put real line edits into the
 * input rows. The other rows are drawn by a delegate, so clicks on their buttons are found by
 * geometry, and keys, clicks and menus all come in through one event filter. Sending a message can
 * render again before it returns, so a row is looked up anew, or copied, when it is needed
 * afterwards.
 */
#include "gui/collections/collections_sidebar_view.hpp"
#include "gui/kit/retire.hpp"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "gui/collections/sidebar_styles.hpp"
#include "gui/flow_layout.hpp"
#include "gui/kit/focus_ring.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"
#include "gui/kit/tab_chain.hpp"
#include "ui/message.hpp"

namespace brimlet::gui {

namespace {

GlyphButton* header_button(GlyphName glyph, const QString& label, const char* name, QWidget* parent) {
    auto* button = new GlyphButton(glyph, label, 13, 16, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setStyleSheet(default_button_style());
    return button;
}

// Lets the input grow or shrink with the panel: its text is the state's, never a size hint of its own.
void fit_width(QLineEdit* edit) { edit->setMinimumWidth(40); }

// The row a rename input stands in for.
std::optional<SidebarRowKind> renamed_kind(SidebarRowKind input) {
    switch (input) {
        case SidebarRowKind::RenameCollection: return SidebarRowKind::Collection;
        case SidebarRowKind::RenameFolder: return SidebarRowKind::Folder;
        case SidebarRowKind::RenameRequest: return SidebarRowKind::Request;
        // Any other kind stands in for no existing row, and the current row is then left alone
        // once the input is answered.
        default: return std::nullopt;
    }
}

}  // namespace

// Members are initialised in the order of their declaration, so import_status_ and rows_ must stay
// declared before the label and the painter that take them here. move_entries_ starts without a
// parent and gets one in build_move_dialog.
CollectionsSidebarView::CollectionsSidebarView(Emit send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      import_status_(new QWidget(this)),
      import_status_text_(make_label(QString(), 12, import_status_)),
      new_collection_(new QLineEdit(this)),
      save_request_(new GlyphButton("save", QStringLiteral(" Save Request"), 13, 12, this)),
      move_dialog_(new QFrame(this)),
      move_entries_(new QWidget),
      empty_(make_label(QStringLiteral("No collections yet."), 12, this)),
      tree_(new QListView(this)),
      rows_(new SidebarRowsModel(this)),
      painter_(new SidebarRowPainter(rows_, this)),
      delete_guard_(new ConfirmGuard(QStringLiteral("sidebarDeleteGuard"), this)) {
    setObjectName(QStringLiteral("collectionsSidebar"));
    QWidget* header = build_header();
    build_import_status();
    build_new_collection_input();
    save_request_->setObjectName(QStringLiteral("saveRequestButton"));
    save_request_->setStyleSheet(default_button_style());
    connect(save_request_, &QPushButton::clicked, this,
            [this] { emit_collection(collection_msg::SaveRequestToCollection{}); });
    build_move_dialog();
    empty_->setObjectName(QStringLiteral("noCollectionsLabel"));
    show_style(empty_, 12, sidebar_colors::empty_text);
    build_tree();
    // With no tree, the empty text stays under the inputs at the top, as the tree would.
    column(this, gap::close,
           {header, import_status_, new_collection_, {save_request_, 0, Qt::AlignLeft}, move_dialog_, empty_,
            {tree_, 1}, stretch(0)},
           margin::box);
}

// A narrow panel continues the header on a second line rather than cutting its buttons.
QWidget* CollectionsSidebarView::build_header() {
    auto* header_box = new QWidget(this);
    auto* header = new FlowLayout(header_box, gap::regular);
    header->addWidget(make_label(QStringLiteral("Collections"), 15, header_box));
    auto* create = header_button("plus", QString(), "createCollectionButton", header_box);
    create->setToolTip(QStringLiteral("New Collection"));
    // The two import buttons are members, unlike create, because render() switches them with
    // import_enabled.
    import_postman_ = header_button("upload", QStringLiteral(" Import"), "importPostmanButton", header_box);
    import_openapi_ = header_button("file-code", QStringLiteral(" OpenAPI"), "importOpenApiButton", header_box);
    header->addWidget(create);
    header->addWidget(import_postman_);
    header->addWidget(import_openapi_);
    connect(create, &QPushButton::clicked, this, [this] { emit_collection(collection_msg::CreateCollection{}); });
    connect(import_postman_, &QPushButton::clicked, this, [this] { emit_collection(collection_msg::ImportPostman{}); });
    connect(import_openapi_, &QPushButton::clicked, this, [this] { emit_collection(collection_msg::ImportOpenApi{}); });
    return header_box;
}

// A running import: what it is and a way to stop it; the window goes on meanwhile.
void CollectionsSidebarView::build_import_status() {
    import_status_->setObjectName(QStringLiteral("importStatus"));
    // As tall as its text: the panel's spare height belongs to the tree.
    import_status_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    import_status_text_->setObjectName(QStringLiteral("importStatusText"));
    import_status_text_->setWordWrap(true);
    show_style(import_status_text_, 12, sidebar_colors::cancel_text);
    auto* cancel_import = new QPushButton(QStringLiteral("Cancel"), import_status_);
    cancel_import->setObjectName(QStringLiteral("cancelImportButton"));
    cancel_import->setStyleSheet(default_button_style() + QStringLiteral(" QPushButton { font-size: 11px; }"));
    row(import_status_, gap::close, {{import_status_text_, 1}, cancel_import});
    connect(cancel_import, &QPushButton::clicked, this, [this] { emit_collection(collection_msg::CancelImport{}); });
    // Stays hidden until a rendered model carries an import status.
    import_status_->hide();
}

void CollectionsSidebarView::build_new_collection_input() {
    new_collection_->setObjectName(QStringLiteral("newCollectionInput"));
    new_collection_->setPlaceholderText(QStringLiteral("New collection..."));
    new_collection_->setStyleSheet(QStringLiteral("QLineEdit { font-size: 12px; padding: 4px; }"));
    fit_width(new_collection_);
    // textEdited fires for typing and not for text set by code, so the name that render() puts
    // back does not come round as another message.
    connect(new_collection_, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit_collection(collection_msg::NewCollectionNameChanged{from_qt(text)}); });
    // Enter creates the collection, as the header's plus button does; Escape empties the input.
    connect(new_collection_, &QLineEdit::returnPressed, this,
            [this] { emit_collection(collection_msg::CreateCollection{}); });
    // QLineEdit has no signal for Escape, so eventFilter handles it.
    new_collection_->installEventFilter(this);
}

// Builds the frame, title and scroll area once. The folder buttons are left to render_move_dialog,
// which fills the layout made here.
void CollectionsSidebarView::build_move_dialog() {
    move_dialog_->setObjectName(QStringLiteral("moveDialog"));
    move_dialog_->setStyleSheet(move_dialog_style(QStringLiteral("QFrame#moveDialog")));
    auto* move_title = make_label(QStringLiteral("Move to folder:"), 12, move_dialog_);
    auto* scroll = new QScrollArea(move_dialog_);
    // A long list of folders scrolls inside this height instead of pushing the tree down.
    scroll->setFixedHeight(200);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    move_entries_->setObjectName(QStringLiteral("moveEntries"));
    // render_move_dialog casts this layout to QVBoxLayout, so it must exist before the first
    // render and stay a vertical box.
    column(move_entries_, gap::hairline);
    // The scroll area takes ownership of move_entries_. Qt needs the layout to be set before this
    // call, or the widget would not show.
    scroll->setWidget(move_entries_);
    column(move_dialog_, gap::tight, {move_title, scroll}, margin::box);
    move_dialog_->hide();
}

// Sets up the list that shows the rows: rows_ holds them, painter_ draws them, and this object
// filters the events.
void CollectionsSidebarView::build_tree() {
    tree_->setObjectName(QStringLiteral("collectionsTree"));
    tree_->setModel(rows_);
    tree_->setItemDelegate(painter_);
    // The list may now take the size of one row for all of them, so every row, input rows
    // included, has to report the same height.
    tree_->setUniformItemSizes(true);
    tree_->setSpacing(0);
    tree_->setFrameShape(QFrame::NoFrame);
    // This rules out selected rows but not a current one, which tree_key and the keyboard menus
    // depend on.
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    // The tree takes the keyboard in its turn; the painter rings the current row.
    tree_->setFocusPolicy(Qt::StrongFocus);
    tree_->setProperty(own_focus_mark_property, true);
    // Keys and focus changes reach the list itself while mouse events go to its viewport, so the
    // filter has to sit on both.
    tree_->installEventFilter(this);
    tree_->setMouseTracking(true);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->viewport()->installEventFilter(this);
    // Slots run in the order of their connection. setModel came first, so the list has dealt with
    // the change before widgets are placed in it. A model reset alone would raise neither of these
    // signals and leave input rows without their widgets.
    connect(rows_, &QAbstractItemModel::rowsInserted, this, [this] { sync_input_rows(); });
    connect(rows_, &QAbstractItemModel::dataChanged, this, [this] { sync_input_rows(); });
}

// The one way out for collection messages. The receiver may render before send_ returns, so a
// pointer or reference into the rows must not be read after this call.
void CollectionsSidebarView::emit_collection(CollectionMessage message) {
    send_(message::Collection{std::move(message)});
}

// Brings every part of the panel in line with the state. The widgets keep no truth of their own:
// typed text leaves as a message and comes back through here.
void CollectionsSidebarView::render(const CollectionsSidebar& sidebar) {
    SidebarModel model = collections_sidebar_model(sidebar);
    show_text(new_collection_, to_qt(model.new_collection_name));
    show_visible(import_status_, model.import_status.has_value());
    if (model.import_status) show_text(import_status_text_, to_qt(*model.import_status));
    for (GlyphButton* button : {import_postman_, import_openapi_}) {
        if (button->isEnabled() != model.import_enabled) button->setEnabled(model.import_enabled);
    }
    render_move_dialog(model.move_dialog);
    show_visible(empty_, model.rows.empty());
    show_visible(tree_, !model.rows.empty());
    // Kind and id together name the row that asks for its deletion; its position would not do, as
    // it can change between renders.
    std::optional<std::pair<SidebarRowKind, std::int32_t>> asked;
    for (const SidebarRow& row : model.rows) {
        if (row.deleting) asked = std::pair(row.kind, row.id);
    }
    // The guard hears of a question once, not on each render that still shows it. When the
    // question goes, asked_row_ becomes empty, so the same row asking again later counts as a new
    // question.
    if (asked != asked_row_) {
        asked_row_ = asked;
        if (asked) delete_guard_->asked();
    }
    // The rows are moved away here, so everything above that reads them has to come first. A row
    // signal raised by this call runs sync_input_rows at once.
    rows_->set_rows(std::move(model.rows));
}

// Rebuilds the buttons only when the entries differ from those last built. A closed dialog is
// merely hidden and keeps its buttons, so opening it again with equal entries reuses them.
void CollectionsSidebarView::render_move_dialog(const std::optional<std::vector<MoveDialogEntry>>& entries) {
    show_visible(move_dialog_, entries.has_value());
    if (!entries || *entries == shown_move_entries_) return;
    shown_move_entries_ = *entries;
    auto* column = static_cast<QVBoxLayout*>(move_entries_->layout());
    retire_layout_items(column);
    for (const MoveDialogEntry& entry : *entries) {
        auto* button = new GlyphButton(entry.glyph, to_qt(entry.label), 11, 11, move_entries_);
        // Full width with the content at the start: the sub-folder mark first, then the glyph and the name.
        button->set_prefix(to_qt(entry.prefix), 10);
        button->keep_content_at_start();
        // Folder 7 gives "moveToFolder_7"; an entry without a folder id is the move to the top
        // level.
        button->setObjectName(entry.message.folder_id ? QStringLiteral("moveToFolder_%1").arg(*entry.message.folder_id)
                                                      : QStringLiteral("moveToRoot"));
        button->setStyleSheet(default_button_style());
        // The slot keeps its own copy of the message, because the entries belong to a model that
        // ends with the render.
        connect(button, &QPushButton::clicked, this, [this, message = entry.message] { emit_collection(message); });
        column->addWidget(button);
    }
    // Cancel and the stretch after it share the layout with the entries, so each rebuild adds them
    // again at the end.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), move_entries_);
    cancel->setObjectName(QStringLiteral("moveCancel"));
    cancel->setStyleSheet(default_button_style() + QStringLiteral(" QPushButton { font-size: 11px; color: %1; }")
                                                       .arg(css_color(sidebar_colors::cancel_text)));
    connect(cancel, &QPushButton::clicked, this, [this] { emit_collection(collection_msg::CancelMoveToFolder{}); });
    column->addWidget(cancel);
    column->addStretch(1);
}

// Builds the line edit and its check and x buttons for one input row. The box has no parent yet;
// sync_input_rows hands it to the list, which then owns it. The slots capture the kind and id
// rather than the row, since the reference need not outlive this call.
QWidget* CollectionsSidebarView::make_input_row(const SidebarRow& row) {
    const InputRowParts parts = sidebar_input_parts(row);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("sidebarInputRow"));
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("sidebarInput"));
    edit->setPlaceholderText(to_qt(parts.placeholder));
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { font-size: %1px; padding: %2px; }").arg(parts.text_size).arg(parts.padding));
    fit_width(edit);
    edit->setText(to_qt(row.text));
    auto* confirm = glyph_button("check", parts.glyph_size, box);
    confirm->setObjectName(QStringLiteral("sidebarInputConfirm"));
    confirm->setToolTip(QStringLiteral("Confirm"));
    auto* cancel = glyph_button("x", parts.glyph_size, box);
    cancel->setObjectName(QStringLiteral("sidebarInputCancel"));
    cancel->setToolTip(QStringLiteral("Cancel"));
    // Indented as the tree's rows are.
    const QMargins indented(gap::tight + tree_indent(row.depth), 0, gap::tight, 0);
    // Qualified because the parameter named row hides the layout helper.
    gui::row(box, gap::tight, {{edit, 1}, confirm, cancel}, indented);
    // The row is looked up again on every signal: the model may have moved it.
    auto current = [this, kind = row.kind, id = row.id]() -> const SidebarRow* {
        // A row that has gone gives -1, for which row_at must answer null; a late signal then
        // sends nothing.
        const int at = row_of(kind, id);
        return rows_->row_at(at);
    };
    connect(edit, &QLineEdit::textEdited, this, [this, current](const QString& text) {
        if (const SidebarRow* now = current()) emit_collection(sidebar_input_edited(*now, from_qt(text)));
    });
    connect(confirm, &QPushButton::clicked, this, [this, current] {
        if (const SidebarRow* now = current()) emit_collection(sidebar_input_confirmed(*now));
    });
    connect(cancel, &QPushButton::clicked, this, [this, current] {
        if (const SidebarRow* now = current()) emit_collection(sidebar_input_cancelled(*now));
    });
    // Enter confirms and Escape cancels, as the check and x buttons beside the input do (see eventFilter).
    edit->installEventFilter(this);
    return box;
}

// Input rows are widgets in the list; a few at most exist, so all rows are checked for them.
void CollectionsSidebarView::sync_input_rows() {
    const auto& rows = rows_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!is_input_row(rows[i])) continue;
        const QModelIndex index = rows_->index(static_cast<int>(i));
        // An open input keeps its widget from one render to the next, so the keyboard stays in it
        // while the user types. Only its text is brought up to date.
        QWidget* widget = tree_->indexWidget(index);
        if (!widget) {
            QWidget* input = make_input_row(rows[i]);
            tree_->setIndexWidget(index, input);
            // An input that just opened is where the user types next.
            if (auto* edit = input->findChild<QLineEdit*>(QStringLiteral("sidebarInput"))) edit->setFocus();
            continue;
        }
        if (auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("sidebarInput"))) {
            show_text(edit, to_qt(rows[i].text));
        }
    }
}

// Gives the row's present position, or -1 if it is not shown. The kind matters as much as the id:
// RenameFolder with id 7 finds the open input, Folder with id 7 the plain row that takes its place
// afterwards.
int CollectionsSidebarView::row_of(SidebarRowKind kind, std::int32_t id) const {
    const auto& rows = rows_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == kind && rows[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// In the coordinates of the viewport, which is why the menus map from the viewport to the screen.
QRect CollectionsSidebarView::row_rect(int row) const { return tree_->visualRect(rows_->index(row)); }

// Works out the place of a drawn button just as click_at does, and the two must stay alike: the
// row loses one pixel at the top and one at the bottom, so a row 28 high at y 56 leaves 26 from y
// 57. A missing row or button gives an empty rectangle.
QRect CollectionsSidebarView::button_rect(int row, std::size_t button) const {
    const SidebarRow* shown = rows_->row_at(row);
    if (!shown) return {};
    const auto rects = sidebar_button_rects(row_rect(row).adjusted(0, 1, 0, -1), sidebar_row_buttons(*shown));
    return button < rects.size() ? rects[button] : QRect();
}

// Gives null for a missing row or one without menu items, so that no empty menu opens. The menu is
// a child of this view and would live as long as the view does; open_row_menu_at has it deleted on
// closing.
QMenu* CollectionsSidebarView::build_row_menu(int row) {
    const SidebarRow* shown = rows_->row_at(row);
    if (!shown) return nullptr;
    const std::vector<MenuItem> items = sidebar_row_menu(*shown);
    if (items.empty()) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sidebarRowMenu"));
    menu->setStyleSheet(menu_container_style() + menu_separator_style());
    menu->setMinimumWidth(170);
    for (const MenuItem& item : items) {
        // An item without a message stands for a separator.
        if (!item.message) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(to_qt(item.label));
        // The message is copied, as the menu outlives the local items.
        connect(action, &QAction::triggered, this, [this, message = *item.message] { emit_collection(message); });
    }
    return menu;
}

void CollectionsSidebarView::open_row_menu_at(int row, const QPoint& global) {
    if (QMenu* menu = build_row_menu(row)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // popup() returns at once, so the menu has to stay alive after this function and delete
        // itself when it closes.
        menu->popup(global);
    }
}

// Handles a key for the current row. True means the key is used up; false leaves it to the list,
// as for the up and down arrows. Input rows and combinations with Ctrl or Alt are left alone,
// while Shift passes because Shift+F10 opens the menu.
bool CollectionsSidebarView::tree_key(QKeyEvent* event) {
    const int at = tree_->currentIndex().row();
    const SidebarRow* row = rows_->row_at(at);
    if (row == nullptr || is_input_row(*row) || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    // While a row asks for its deletion, its first button confirms and its second calls it off.
    // The cases below rely on that order, as click_at does for the first.
    const std::vector<RowButton> buttons = sidebar_row_buttons(*row);
    // Counts the key as used even when there is nothing to send: Right on an open folder sends no
    // message and still does not reach the list.
    const auto send = [this](std::optional<CollectionMessage> message) {
        if (message) emit_collection(std::move(*message));
        return true;
    };
    const bool folds = row->kind == SidebarRowKind::Collection || row->kind == SidebarRowKind::Folder;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            // On a row that asks, these keys confirm; on others they act as a click. The message
            // is made before anything is sent, because row points into the model.
            auto message = row->deleting && !buttons.empty() ? std::optional(buttons.front().message) : sidebar_row_click(*row);
            keeping_keyboard(tree_, [&] { send(std::move(message)); });
            return true;
        }
        // Right and Left both send the row's click, so the test of open is what lets Right only
        // unfold and Left only fold.
        case Qt::Key_Right: return send(folds && !row->open ? sidebar_row_click(*row) : std::nullopt);
        case Qt::Key_Left: return send(folds && row->open ? sidebar_row_click(*row) : std::nullopt);
        case Qt::Key_F2: return send(sidebar_row_rename(*row));
        // The first press asks, and another press on the asking row confirms.
        case Qt::Key_Delete:
            return send(row->deleting && !buttons.empty() ? std::optional(buttons.front().message)
                                                          : sidebar_row_ask_delete(*row));
        case Qt::Key_Escape:
            // Escape is taken only to call off a deletion. The size test guards the access to the
            // second button.
            if (!row->deleting || buttons.size() < 2) return false;
            return send(buttons[1].message);
        case Qt::Key_Menu: open_row_menu_at(at, tree_->viewport()->mapToGlobal(row_rect(at).bottomLeft())); return true;
        case Qt::Key_F10:
            // F10 without Shift is not for the row.
            if (!event->modifiers().testFlag(Qt::ShiftModifier)) return false;
            open_row_menu_at(at, tree_->viewport()->mapToGlobal(row_rect(at).bottomLeft()));
            return true;
        default: return false;
    }
}

// Takes a point in the viewport's coordinates. The buttons are drawn and not widgets, so the point
// is tested against their rectangles first; a point outside them all counts as a click on the row
// itself.
void CollectionsSidebarView::click_at(const QPoint& point) {
    const QModelIndex index = tree_->indexAt(point);
    const SidebarRow* row = rows_->row_at(index.row());
    // Below the last row indexAt gives an invalid index, whose row is -1, and nothing is sent.
    if (!row) return;
    const std::vector<RowButton> buttons = sidebar_row_buttons(*row);
    const auto rects = sidebar_button_rects(tree_->visualRect(index).adjusted(0, 1, 0, -1), buttons);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (!rects[i].contains(point)) continue;
        // "Delete?" comes first; the second click of the double-click that asked is no answer.
        if (row->deleting && i == 0 && !delete_guard_->press_answered()) return;
        return emit_collection(buttons[i].message);
    }
    if (auto message = sidebar_row_click(*row)) keeping_keyboard(tree_, [&] { emit_collection(std::move(*message)); });
}

// Serves the new collection input, the inputs in rows, the list and its viewport, told apart by
// watched. Returning true stops an event here; the rest goes on to its widget.
bool CollectionsSidebarView::eventFilter(QObject* watched, QEvent* event) {
    // For events other than a key press this is 0, which matches none of the keys tested below.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (key == Qt::Key_Escape && watched == new_collection_) {
        // With nothing to clear, Escape goes on to the input and from there to its parents.
        if (new_collection_->text().isEmpty()) return false;
        // Sends an empty name and leaves the widget alone; the text goes with the render of the
        // new state.
        emit_collection(collection_msg::NewCollectionNameChanged{});
        return true;
    }
    // In an input row, Enter confirms and Escape cancels; the keyboard goes back to the tree, where it was before
    // the input opened. The key stops here, so the tree never takes it for its own row.
    const bool answer = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (answer && watched->objectName() == QStringLiteral("sidebarInput")) {
        // The row whose widget holds the input.
        const auto& rows = rows_->rows();
        // All row inputs share one object name, so the box that contains the watched widget tells
        // which row it belongs to.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!is_input_row(rows[i])) continue;
            QWidget* box = tree_->indexWidget(rows_->index(static_cast<int>(i)));
            if (box == nullptr || !box->isAncestorOf(static_cast<QWidget*>(watched))) continue;
            // A renamed row is the current row again, wherever its new name sorts it.
            const SidebarRow input = rows[i];
            // Focus moves before the message goes out: the answer can remove the input, and Qt
            // would then choose the next place for the keyboard. The row was copied for the same
            // reason, as the rows may have been replaced by the time its id is read below.
            tree_->setFocus(Qt::OtherFocusReason);
            emit_collection(key == Qt::Key_Escape ? sidebar_input_cancelled(input) : sidebar_input_confirmed(input));
            if (const std::optional<SidebarRowKind> renamed = renamed_kind(input.kind)) {
                // Looked up after the message, so that the position is the one in the new order.
                // If the row is not shown, nothing is set.
                if (const int at = row_of(*renamed, input.id); at >= 0) tree_->setCurrentIndex(rows_->index(at));
            }
            return true;
        }
    }
    if (watched == tree_ && event->type() == QEvent::KeyPress && tree_key(static_cast<QKeyEvent*>(event))) return true;
    // A list without a current row would give the keys nothing to act on, so focus arriving there
    // starts at the first row.
    if (watched == tree_ && event->type() == QEvent::FocusIn && !tree_->currentIndex().isValid() &&
        rows_->rowCount() > 0) {
        tree_->setCurrentIndex(rows_->index(0));
    }
    if (watched == tree_ && event->type() == QEvent::ContextMenu) {
        // From the keyboard: the current row's menu, under the row.
        const int row = tree_->currentIndex().row();
        open_row_menu_at(row, tree_->viewport()->mapToGlobal(row_rect(row).bottomLeft()));
        return true;
    }
    if (watched == tree_->viewport()) {
        // Qt reports the second press of a double-click as a MouseButtonDblClick, so the guard has
        // to hear of both kinds. The event still goes on to the list; the click itself is acted on
        // at the release, when click_at asks the guard about this press.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            delete_guard_->pressed();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only the left button clicks; the release of another goes on to the list.
            if (mouse->button() == Qt::LeftButton) {
                click_at(mouse->position().toPoint());
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            auto* context = static_cast<QContextMenuEvent*>(event);
            // With the mouse, the menu belongs to the row under the pointer and opens there. For
            // any other reason the pointer may be elsewhere, so the current row and its lower edge
            // are used.
            const int row = context->reason() == QContextMenuEvent::Mouse ? tree_->indexAt(context->pos()).row()
                                                                           : tree_->currentIndex().row();
            open_row_menu_at(row, context->reason() == QContextMenuEvent::Mouse
                                      ? context->globalPos()
                                      : tree_->viewport()->mapToGlobal(row_rect(row).bottomLeft()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brimlet::gui
