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

private:
    // Line heights of the body and info fonts, measured once per base font: a long log asks for every row's size.
    struct Metrics {
        QFont base;
        int body_line = 0;
        int info_line = 0;
    };
    const Metrics& metrics(const QFont& base) const;
    mutable Metrics metrics_;
};

}  // namespace brimlet::gui
