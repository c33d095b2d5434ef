#pragma once

#include <vector>

#include <QPainter>
#include <QRect>
#include <QStyledItemDelegate>

#include "gui/collections/sidebar_rows_model.hpp"

namespace brimlet::gui {

inline constexpr int sidebar_row_height = 26;

// The selected row's background: 3:1 against every other kind of row, in either theme.
QColor sidebar_selection_background(const QPalette& palette);

// Where each small button of a row sits, right-aligned in the row; painting and clicking share it.
std::vector<QRect> sidebar_button_rects(const QRect& row, const std::vector<RowButton>& buttons);

// Draws collection, folder and request rows (input rows are widgets of their own): the indent, the chevron and
// glyphs or the method, the name and the small buttons.
class SidebarRowPainter : public QStyledItemDelegate {
    Q_OBJECT
public:
    SidebarRowPainter(const SidebarRowsModel* rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const SidebarRowsModel* rows_;
};

}  // namespace brimlet::gui
