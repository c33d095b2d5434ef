#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QWidget>

#include "gui/kit/confirm_guard.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/widgets.hpp"
#include "ui/views/history_panel.hpp"
#include "ui/views/history_panel_view_model.hpp"

namespace brimlet::gui {

// Where the parts of one history row lie within the row's rectangle.
struct HistoryRowGeometry {
    QRect open;           // the button that opens the entry, holding method, URL, badges, status, duration, time
    QRect details;        // the eye button
    QRect ask_delete;     // the x button, or, while confirming, the "Del?" text
    QRect confirm_delete;  // "Yes" while confirming
    QRect cancel_delete;   // x while confirming
};

HistoryRowGeometry history_row_geometry(const QRect& row, const HistoryRowModel& model, const QFont& font);

// The parts of a row that act, in the order the keyboard walks them (Left and Right): the open button, the eye,
// then the x, or while the deletion is asked, "Yes" and the x that cancels. Each with what it sends and the
// tooltip it shows (the whole URL for the open button).
struct HistoryRowPart {
    QRect rect;
    HistoryMessage message;
    QString tooltip;
};
std::vector<HistoryRowPart> history_row_parts(const QRect& row, const HistoryRowModel& model, const QFont& font);

// One text of a row's open button as drawn: where, what (elided when cut), in which font and named colour
// (absent: the button's text colour).
struct HistoryRowText {
    QRect rect;
    QString text;
    QFont font;
    std::optional<ViewColor> color;
};
// The texts inside the open button, on two lines: the method and the URL, cut with an ellipsis where the row
// ends; then the status and the duration, followed by the badges and the time while they fit.
std::vector<HistoryRowText> history_row_texts(const QRect& open, const HistoryRowModel& model, const QFont& font);

// The rows of the list as an item model: replaced whole when the ids change, else changed in place.
class HistoryRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void show_rows(std::vector<HistoryRowModel> rows);
    const HistoryRowModel* row_at(int index) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<HistoryRowModel> rows_;
};

// Draws a row as its buttons and texts, and turns clicks on them into messages.
class HistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HistoryRowDelegate(Emit send, const HistoryRowsModel* rows, ConfirmGuard* confirm, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Which part of the current row the keyboard is on (see history_row_parts); ringed while the list has focus.
    int focused_part() const { return focused_part_; }
    void set_focused_part(int part) { focused_part_ = part; }

private:
    Emit send_;
    const HistoryRowsModel* rows_;
    ConfirmGuard* confirm_;
    int focused_part_ = 0;
};

// The history side panel.
class HistoryPanelView : public QWidget {
    Q_OBJECT
public:
    HistoryPanelView(Emit send, QWidget* parent = nullptr);
    void render(const HistoryPanel& panel);
    QListView* list() const { return list_; }

private:
    // The constructor's parts, top to bottom.
    QWidget* build_header();
    void build_filters();
    void build_details();
    QWidget* build_list();

    void send_history(HistoryMessage message);
    void render_details(const std::optional<HistoryDetailsModel>& details);
    void fill_details(const HistoryDetailsModel& details);
    void place_split();
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The keys of the focused list: Left and Right walk the current row's parts, Enter and Space press the part,
    // Delete asks to delete the row (and, asked, confirms), Escape takes the question back.
    bool list_key(QKeyEvent* event);
    void press_part(int row, int part);

    Emit send_;
    GlyphButton* clear_;
    QWidget* confirm_clear_;
    GlyphButton* export_;
    QLineEdit* search_;
    QLabel* empty_text_;
    QWidget* filters_;
    std::array<QPushButton*, 7> filter_buttons_{};
    QLabel* count_;
    QWidget* details_rule_;
    QScrollArea* details_area_;  // the details box scrolls as a whole when the user gives it less than it needs
    QWidget* details_;
    QLabel* details_title_;
    QLabel* details_summary_;
    QWidget* details_response_;
    QLabel* details_headers_label_;
    QScrollArea* details_headers_area_;
    QLabel* details_headers_;
    QLabel* details_body_label_;
    QPlainTextEdit* details_body_;
    QLabel* no_results_;
    QListView* list_;
    QSplitter* body_;
    bool split_moved_ = false;  // once the user moves the line, it stays where they left it
    HistoryRowsModel* rows_;
    ConfirmGuard* row_delete_guard_;
    std::optional<std::int32_t> asked_row_;  // the row whose "Yes" the guard was last asked for
    HistoryRowDelegate* delegate_;
    std::optional<HistoryDetailsModel> shown_details_;
};

}  // namespace brimlet::gui
