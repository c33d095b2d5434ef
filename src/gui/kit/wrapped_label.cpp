/*
 * Without a line limit the label measures and paints as QLabel does, and only the heights are
 * cached. With one, lines_at lays the text out, and the height, the cut test and the painting all
 * use its result, so they agree on where lines break. The cache is emptied when the text, the
 * limit, the font, the style or the contents margins change.
 */
#include "gui/kit/wrapped_label.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include "gui/kit/elided_label.hpp"

namespace brimlet::gui {

namespace {
// A layout settles on a handful of widths; a window being resized passes through many, which need not be kept.
constexpr std::size_t kWidthsKept = 16;
}  // namespace

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

// The kept heights belong to the old limit. The layout has to ask again, and the label repaints
// even if its size stays the same.
void WrappedLabel::set_max_lines(int lines) {
    if (max_lines_ == lines) return;
    max_lines_ = lines;
    heights_.clear();
    updateGeometry();
    update();
}

// Called only with a limit set: at 0 the loop would stop before the first line and report more.
WrappedLabel::Lines WrappedLabel::lines_at(int width) const {
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = fontMetrics().leading();
    Lines lines;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Checked after createLine has found another line, so a text that exactly fills the limit
        // is not cut. With a limit of 2, only a valid third line sets more.
        if (static_cast<int>(lines.spans.size()) == max_lines_) {
            lines.more = true;
            break;
        }
        // The margins can leave a width of zero or less.
        line.setLineWidth(std::max(1, width));
        // As Qt places the lines of a wrapped text: each on a whole pixel, after the font's leading.
        y = std::ceil(y + leading);
        lines.spans.emplace_back(line.textStart(), line.textLength());
        lines.tops.push_back(y);
        y += line.height();
    }
    layout.endLayout();
    lines.height = static_cast<int>(std::ceil(y));
    return lines;
}

// Layouts ask with the label's outer width, while the text wraps inside the margins: 200 with a
// margin of 4 and no contents margins leaves 192.
int WrappedLabel::text_width(int width) const {
    const QMargins margins = contentsMargins();
    return width - margins.left() - margins.right() - 2 * margin();
}

// An empty text still takes the height of one line.
int WrappedLabel::height_of(const Lines& lines) const {
    const QMargins margins = contentsMargins();
    return std::max(lines.height, fontMetrics().height()) + margins.top() + margins.bottom() + 2 * margin();
}

int WrappedLabel::heightForWidth(int width) const {
    // A new text is noticed here by comparison, as changeEvent does not handle it. With 16 widths
    // held, the next call empties the whole map, even if it holds the width asked for.
    if (text() != measured_text_ || heights_.size() >= kWidthsKept) {
        heights_.clear();
        measured_text_ = text();
    }
    if (auto known = heights_.find(width); known != heights_.end()) return known->second;
    const int height = max_lines_ == 0 ? QLabel::heightForWidth(width) : height_of(lines_at(text_width(width)));
    heights_.emplace(width, height);
    return height;
}

QSize WrappedLabel::sizeHint() const {
    const QSize natural = QLabel::sizeHint();
    if (max_lines_ == 0) return natural;
    return {natural.width(), std::min(natural.height(), heightForWidth(natural.width()))};
}

// Measured at the current width when that is wider than the minimum, since the text needs fewer
// lines there and the label should not demand the height of its narrowest form.
QSize WrappedLabel::minimumSizeHint() const {
    const QSize natural = QLabel::minimumSizeHint();
    if (max_lines_ == 0) return natural;
    return {natural.width(), std::min(natural.height(), heightForWidth(std::max(natural.width(), width())))};
}

bool WrappedLabel::cut() const { return max_lines_ != 0 && lines_at(text_width(width())).more; }

// A tooltip set on the label itself takes precedence and is left to QLabel.
bool WrappedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && max_lines_ != 0 && toolTip().isEmpty()) {
        show_whole_text_on_hover(this, *static_cast<QHelpEvent*>(event), cut(), text());
        return true;
    }
    return QLabel::event(event);
}

void WrappedLabel::paintEvent(QPaintEvent* event) {
    if (max_lines_ == 0) return QLabel::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Lines lines = lines_at(area.width());
    // The lines as a block, placed in the label by its vertical alignment.
    int top = area.y();
    if (alignment() & Qt::AlignVCenter) top += std::max(0, (area.height() - lines.height) / 2);
    if (alignment() & Qt::AlignBottom) top += std::max(0, area.height() - lines.height);
    const QString all = text();
    const int line_height = fontMetrics().height();
    for (std::size_t i = 0; i < lines.spans.size(); ++i) {
        const auto [start, length] = lines.spans[i];
        // The span includes the space the line broke at.
        QString line = all.mid(start, length).trimmed();
        // The last line that shows ends in "…" when more follows.
        if (lines.more && i + 1 == lines.spans.size()) {
            // Elides everything from this line's start, not just its own span, so the text runs on
            // to the edge. Line breaks in the rest become spaces, as it is drawn on one line.
            line = fontMetrics().elidedText(all.mid(start).simplified(), Qt::ElideRight, area.width());
        }
        const QRect at(area.x(), top + static_cast<int>(lines.tops[i]), area.width(), line_height);
        style()->drawItemText(&painter, at, static_cast<int>(Qt::AlignLeft | Qt::AlignTop), palette(), isEnabled(),
                              line, foregroundRole());
    }
}

void WrappedLabel::changeEvent(QEvent* event) {
    // The font, the style and the margins decide the heights too.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ContentsRectChange) {
        // Emptied before QLabel handles the event, so a height asked for meanwhile is measured
        // anew.
        heights_.clear();
    }
    QLabel::changeEvent(event);
}

}  // namespace brimlet::gui
