#pragma once

#include <optional>
#include <vector>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QWidget>

#include "gui/collections/sidebar_row_painter.hpp"
#include "gui/collections/sidebar_rows_model.hpp"
#include "gui/kit/confirm_guard.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/widgets.hpp"
#include "ui/views/collections_sidebar.hpp"

namespace brimlet::gui {

// The collections side panel: the header with the import buttons, the running import's status line with its
// Cancel, the new-collection input, Save Request, the
// move dialog while it is open, and the tree of collections, folders and saved requests.
class CollectionsSidebarView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionsSidebarView(Emit send, QWidget* parent = nullptr);
    void render(const CollectionsSidebar& sidebar);

    QListView* tree() const { return tree_; }
    const SidebarRowsModel& rows() const { return *rows_; }
    // The row showing that record; -1 when none does.
    int row_of(SidebarRowKind kind, std::int32_t id) const;
    // Where a row and its small buttons are in the tree's viewport.
    QRect row_rect(int row) const;
    QRect button_rect(int row, std::size_t button) const;
    // The row's context menu, not yet shown; none for a row without one.
    QMenu* build_row_menu(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_header();
    void build_import_status();
    void build_new_collection_input();
    void build_move_dialog();
    void build_tree();
    void emit_collection(CollectionMessage message);
    void render_move_dialog(const std::optional<std::vector<MoveDialogEntry>>& entries);
    void sync_input_rows();
    QWidget* make_input_row(const SidebarRow& row);
    void click_at(const QPoint& point);
    // The keys of the focused tree: Enter and Space do what a click does (or, while "Delete?" shows, confirm),
    // Right opens and Left closes a collection or folder, F2 renames, Delete asks to delete (asked, confirms),
    // Escape takes the question back, the Menu key and Shift+F10 open the row's menu.
    bool tree_key(QKeyEvent* event);
    void open_row_menu_at(int row, const QPoint& global);

    Emit send_;
    GlyphButton* import_postman_;
    GlyphButton* import_openapi_;
    QWidget* import_status_;
    QLabel* import_status_text_;
    QLineEdit* new_collection_;
    GlyphButton* save_request_;
    QFrame* move_dialog_;
    QWidget* move_entries_;
    std::vector<MoveDialogEntry> shown_move_entries_;
    QLabel* empty_;
    QListView* tree_;
    SidebarRowsModel* rows_;
    SidebarRowPainter* painter_;
    ConfirmGuard* delete_guard_;
    std::optional<std::pair<SidebarRowKind, std::int32_t>> asked_row_;  // the row whose "Delete?" was last asked
};

}  // namespace brimlet::gui
