#include "gui/websocket/ws_log_delegate.hpp"

#include <QPainter>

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

const LogEntryLine& line_of(const QModelIndex& index) {
    return static_cast<const WsLogModel*>(index.model())->line(index.row());
}

}  // namespace

const WsLogDelegate::Metrics& WsLogDelegate::metrics(const QFont& base) const {
    if (metrics_.body_line == 0 || metrics_.base != base) {
        metrics_ = {base, QFontMetrics(sized(base, 13)).lineSpacing(), QFontMetrics(sized(base, 10)).lineSpacing()};
    }
    return metrics_;
}

QSize WsLogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LogEntryLine& line = line_of(index);
    const Metrics& sizes = metrics(option.font);
    return {option.rect.width() > 0 ? option.rect.width() : 400,
            line.body_lines * sizes.body_line + 2 + sizes.info_line + kSpacing};
}

void WsLogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LogEntryLine& line = line_of(index);
    painter->save();
    const QFont body_font = sized(option.font, 13);
    const QFont badge_font = sized(option.font, 10);
    const QFont info_font = sized(option.font, 10);
    const QFontMetrics body_metrics(body_font);
    QRect area = option.rect.adjusted(0, kSpacing / 2, 0, -kSpacing / 2);
    int x = area.left();
    const int top = area.top();
    // The named colours in the shade that reads on the log's base colour, in either theme.
    const QColor behind = option.palette.color(QPalette::Base);

    painter->setFont(body_font);
    painter->setPen(readable_color(line.direction_color, behind, body_font.pixelSize()));
    const QString direction = to_qt(line.direction);
    painter->drawText(QPoint(x, top + body_metrics.ascent()), direction);
    x += body_metrics.horizontalAdvance(direction) + kGap;

    painter->setFont(badge_font);
    painter->setPen(readable_color(line.badge_color, behind, badge_font.pixelSize()));
    const QString badge = to_qt(line.badge);
    painter->drawText(QPoint(x, top + body_metrics.ascent()), badge);
    x += QFontMetrics(badge_font).horizontalAdvance(badge) + kGap;

    painter->setFont(body_font);
    painter->setPen(option.palette.color(QPalette::Text));
    const QStringList body_lines = to_qt(line.body).split(QLatin1Char('\n'));
    int y = top;
    for (const QString& text : body_lines) {
        painter->drawText(QPoint(x, y + body_metrics.ascent()), text);
        y += body_metrics.lineSpacing();
    }

    painter->setFont(info_font);
    painter->setPen(readable_color(websocket_colors::statistics, behind, info_font.pixelSize()));
    painter->drawText(QPoint(area.left(), y + 2 + QFontMetrics(info_font).ascent()), to_qt(line.info));
    painter->restore();
}

}  // namespace brimlet::gui
