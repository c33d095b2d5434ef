/*
 * Draws the rows of the WebSocket log and shows the whole body as a tooltip where a line was cut.
 * Each method reads the row's prepared text through text_of and measures it at fixed pixel sizes,
 * 13 for direction and body, 10 for badge and info. The geometry is worked out in several places
 * that have to agree: sizeHint reserves the height paint uses up, and body_left repeats paint's
 * horizontal steps so that helpEvent judges the same room.
 */
#include "gui/websocket/ws_log_delegate.hpp"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "gui/websocket/ws_log_model.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/widgets.hpp"

namespace brimlet::gui {

namespace {

constexpr int kSpacing = 4;  // between entries
constexpr int kGap = 6;      // between the parts of the first row

QFont sized(const QFont& base, int pixel_size) {
    QFont font = base;
    font.setPixelSize(pixel_size);
    return font;
}

// The cast is unchecked, so the index has to come straight from a WsLogModel; one from a proxy
// model would be undefined behaviour. The index must also be valid, as its row goes into the
// model's deque unchecked.
const LogRowText& text_of(const QModelIndex& index) {
    return static_cast<const WsLogModel*>(index.model())->text(index.row());
}

}  // namespace

const WsLogDelegate::Metrics& WsLogDelegate::metrics(const QFont& base) const {
    // A body_line of 0 marks metrics not yet measured; a different base font measures them again.
    if (metrics_.body_line == 0 || metrics_.base != base) {
        metrics_ = {base, QFontMetrics(sized(base, 13)).lineSpacing(), QFontMetrics(sized(base, 10)).lineSpacing()};
    }
    return metrics_;
}

QSize WsLogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LogRowText& text = text_of(index);
    // With line heights of 16 and 12, a body of three lines gives 3 * 16 + 2 + 12 + 4 = 66 pixels.
    const Metrics& sizes = metrics(option.font);
    // No width of its own: an entry is as wide as the list shows it and ends its lines in "…". A width taken
    // from the list at layout time outgrows it once the vertical scroll bar comes, and adds a horizontal one.
    return {0, static_cast<int>(text.body_lines.size()) * sizes.body_line + 2 + sizes.info_line + kSpacing};
}

int WsLogDelegate::body_left(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LogRowText& text = text_of(index);
    return option.rect.left() + QFontMetrics(sized(option.font, 13)).horizontalAdvance(text.direction) + kGap +
           QFontMetrics(sized(option.font, 10)).horizontalAdvance(text.badge) + kGap;
}

void WsLogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LogRowText& text = text_of(index);
    painter->save();
    const QFont body_font = sized(option.font, 13);
    const QFont badge_font = sized(option.font, 10);
    const QFont info_font = sized(option.font, 10);
    const QFontMetrics body_metrics(body_font);
    // Half the spacing goes above and half below, so neighbouring entries lie kSpacing apart and
    // the height left is what the text needs.
    QRect area = option.rect.adjusted(0, kSpacing / 2, 0, -kSpacing / 2);
    int x = area.left();
    const int top = area.top();
    // The named colours in the shade that reads on the log's base colour, in either theme.
    const QColor behind = option.palette.color(QPalette::Base);

    painter->setFont(body_font);
    painter->setPen(readable_color(text.direction_color, behind, body_font.pixelSize()));
    painter->drawText(QPoint(x, top + body_metrics.ascent()), text.direction);
    x += body_metrics.horizontalAdvance(text.direction) + kGap;

    painter->setFont(badge_font);
    painter->setPen(readable_color(text.badge_color, behind, badge_font.pixelSize()));
    // Placed by the body font's ascent, so the smaller badge sits on the same baseline as the
    // direction.
    painter->drawText(QPoint(x, top + body_metrics.ascent()), text.badge);
    x += QFontMetrics(badge_font).horizontalAdvance(text.badge) + kGap;

    painter->setFont(body_font);
    painter->setPen(option.palette.color(QPalette::Text));
    const int room = std::max(0, area.right() - x);
    int y = top;
    for (const QString& line : text.body_lines) {
        painter->drawText(QPoint(x, y + body_metrics.ascent()), body_metrics.elidedText(line, Qt::ElideRight, room));
        y += body_metrics.lineSpacing();
    }

    painter->setFont(info_font);
    painter->setPen(readable_color(websocket_colors::statistics, behind, info_font.pixelSize()));
    painter->drawText(QPoint(area.left(), y + 2 + QFontMetrics(info_font).ascent()), text.info);
    painter->restore();
}

bool WsLogDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const LogRowText& text = text_of(index);
    const QFontMetrics body_metrics(sized(option.font, 13));
    const int room = std::max(0, option.rect.right() - body_left(option, index));
    // A line that just fits is drawn whole, so the test is strict: with room for 200 pixels, 200
    // passes and 201 counts as cut.
    const bool cut = std::ranges::any_of(text.body_lines, [&](const QString& line) {
        return body_metrics.horizontalAdvance(line) > room;
    });
    if (cut) {
        QToolTip::showText(event->globalPos(), text.body, view->viewport(), option.rect);
    } else {
        QToolTip::hideText();
    }
    return true;
}

}  // namespace brimlet::gui
