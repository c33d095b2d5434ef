/*
 * Paints a label's text cut to the width it has and offers the whole text as a tooltip. Painting
 * and the tooltip's test both measure against contentsRect, so the tooltip appears when the drawn
 * text is cut.
 */
#include "gui/kit/elided_label.hpp"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace brimlet::gui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Room for the "…" alone, so a layout may shrink the label far below its text.
QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

bool ElidedLabel::elided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

void show_whole_text_on_hover(QWidget* label, const QHelpEvent& event, bool cut, const QString& text) {
    if (cut) {
        QToolTip::showText(event.globalPos(), text, label, label->rect());
    } else {
        // Clears a tooltip that may still be showing from elsewhere.
        QToolTip::hideText();
    }
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        show_whole_text_on_hover(this, *static_cast<QHelpEvent*>(event), elided(), text());
        // Handled in both cases, so QLabel never shows a tooltip of its own.
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace brimlet::gui
