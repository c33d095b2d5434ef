#pragma once

#include <QStyledItemDelegate>

namespace brimlet::gui {

// Paints one log entry: direction, kind badge and body on the first lines, the time and size below, in the log's
// colours. Heights come from the body's line count, so laying out a long log reads no text metrics per row.
class WsLogDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace brimlet::gui
