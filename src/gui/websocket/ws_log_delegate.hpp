#pragma once

#include <QStyledItemDelegate>

namespace brimlet::gui {

// Paints one log entry: direction, kind badge and body on the first lines, the time and size below, in the log's
// colours. Heights come from the body's line count, so laying out a long log reads no text metrics per row. A body
// line wider than the list ends in "…"; the whole body shows on hover.
class WsLogDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // Line heights of the body and info fonts, measured once per base font: a long log asks for every row's size.
    struct Metrics {
        QFont base;
        int body_line = 0;
        int info_line = 0;
    };
    const Metrics& metrics(const QFont& base) const;
    // Where the body starts in a row: after the direction and the badge.
    int body_left(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    mutable Metrics metrics_;
};

}  // namespace brimlet::gui
