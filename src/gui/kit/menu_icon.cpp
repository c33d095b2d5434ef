/*
 * Draws the glyph as centred text on a transparent pixmap, so the icon keeps the colour it was
 * made with.
 */
#include "gui/kit/menu_icon.hpp"

#include <QPainter>
#include <QPixmap>

#include "gui/kit/glyphs.hpp"

namespace brimlet::gui {

QIcon menu_icon(GlyphName glyph, const QColor& color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(glyph_font(14));
    painter.setPen(color);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph_text(glyph));
    return QIcon(pixmap);
}

}  // namespace brimlet::gui
