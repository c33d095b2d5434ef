#include "gui/collections/sidebar_row_painter.hpp"

#include <QApplication>

#include "gui/kit/focus_ring.hpp"
#include "gui/kit/glyphs.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/widgets.hpp"
#include "ui/views/common/view_contrast.hpp"
#include "ui/views/http_request_view/response_viewer_view_model.hpp"

namespace brimlet::gui {

namespace {

constexpr int row_padding = 4;
constexpr int button_padding = 4;

QFont text_font(int pixel_size, bool bold = false) {
    QFont font = QApplication::font();
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

QFont button_font(const RowButton& button) {
    return button.glyph.empty() ? text_font(button.size) : glyph_font(button.size);
}

QString button_text(const RowButton& button) {
    return button.glyph.empty() ? to_qt(button.text) : glyph_text(button.glyph);
}

// Draws `text` in `font` at x, centred in the row and cut with an ellipsis before `limit`; returns the x after it
// plus the spacing.
int draw_part(QPainter* painter, const QRect& row, int x, int limit, const QString& text, const QFont& font,
              const QColor& color, int spacing) {
    painter->setFont(font);
    painter->setPen(color);
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, limit - x));
    const int width = metrics.horizontalAdvance(shown);
    painter->drawText(QRect(x, row.top(), width + 1, row.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    return x + width + spacing;
}

bool light_theme(const QPalette& palette) { return palette.color(QPalette::Window).lightness() > 128; }

// Requests have their own dark row in the dark theme, and a pale one in the light theme, where a dark bar among
// light rows would read as selected.
QColor request_row_background(const QPalette& palette) {
    return light_theme(palette) ? palette.color(QPalette::AlternateBase)
                                : qt_color(sidebar_colors::request_row_background);
}

}  // namespace

QColor sidebar_selection_background(const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Highlight);
    const auto stands_out = [&](const QColor& color) {
        for (const QColor& neighbour : {palette.color(QPalette::Button), request_row_background(palette)}) {
            if (contrast_ratio(view_color(color), view_color(neighbour)) < 3.0) return false;
        }
        return true;
    };
    if (stands_out(highlight)) return highlight;
    // The dark theme's highlight is as dark as its rows: the lighter accent of its links stands out instead.
    return palette.color(QPalette::Link);
}

std::vector<QRect> sidebar_button_rects(const QRect& row, const std::vector<RowButton>& buttons) {
    std::vector<QRect> rects(buttons.size());
    int right = row.right() - row_padding;
    for (std::size_t i = buttons.size(); i-- > 0;) {
        const int width = QFontMetrics(button_font(buttons[i])).horizontalAdvance(button_text(buttons[i])) +
                          2 * button_padding;
        const int height = std::min(row.height() - 4, buttons[i].size + 2 * button_padding);
        rects[i] = QRect(right - width + 1, row.top() + (row.height() - height) / 2, width, height);
        right -= width + 2;
    }
    return rects;
}

SidebarRowPainter::SidebarRowPainter(const SidebarRowsModel* rows, QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows) {}

QSize SidebarRowPainter::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {100, sidebar_row_height};
}

void SidebarRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SidebarRow* row = rows_->row_at(index.row());
    if (!row || is_input_row(*row)) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect.adjusted(0, 1, 0, -1);
    const QPalette& palette = option.palette;
    const bool hovered = option.state & QStyle::State_MouseOver;

    // Collections and folders look like the default button; requests have rows of their own.
    const bool request = row->kind == SidebarRowKind::Request;
    QColor background = request ? request_row_background(palette) : palette.color(QPalette::Button);
    // Request rows look the same in every state but selected.
    if (hovered && row->kind != SidebarRowKind::Request) background = background.lighter(125);
    if (row->selected) background = sidebar_selection_background(palette);
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    painter->drawRoundedRect(rect, 3, 3);

    QColor text = request && !light_theme(palette) ? palette.color(QPalette::BrightText) : palette.color(QPalette::ButtonText);
    // On the selection, black or white, whichever reads.
    if (row->selected) {
        const ViewColor behind = view_color(background);
        text = contrast_ratio(ViewColor{1, 1, 1}, behind) >= contrast_ratio(ViewColor{0, 0, 0}, behind) ? Qt::white
                                                                                                        : Qt::black;
    }
    // Named colours are shown as the row's background lets them be read.
    const auto shown = [&](ViewColor named, int pixel_size) { return readable_color(named, background, pixel_size); };
    const std::vector<RowButton> buttons = sidebar_row_buttons(*row);
    const std::vector<QRect> rects = sidebar_button_rects(rect, buttons);
    const int limit = (rects.empty() ? rect.right() : rects.front().left()) - 4;
    int x = rect.left() + row_padding + tree_indent(row->depth);
    switch (row->kind) {
        case SidebarRowKind::Collection:
            x = draw_part(painter, rect, x, limit, row->open ? glyph_text("chevron-down") : glyph_text("chevron-right"),
                          glyph_font(12), text, 4);
            x = draw_part(painter, rect, x, limit, glyph_text("folder"), glyph_font(12), text, 4);
            x = draw_part(painter, rect, x, limit, to_qt(row->text), text_font(12), text, 4);
            break;
        case SidebarRowKind::Folder:
            x = draw_part(painter, rect, x, limit, row->open ? glyph_text("chevron-down") : glyph_text("chevron-right"),
                          glyph_font(11), text, 3);
            x = draw_part(painter, rect, x, limit, glyph_text("folder-open"), glyph_font(11), text, 3);
            x = draw_part(painter, rect, x, limit, to_qt(row->text), text_font(12), text, 4);
            break;
        case SidebarRowKind::Request:
            x = draw_part(painter, rect, x, limit, to_qt(row->method), text_font(10, true),
                          shown(method_badge_color(row->method), 10), 4);
            x = draw_part(painter, rect, x, limit, to_qt(row->text), text_font(11), shown(sidebar_colors::request_name, 11),
                          4);
            break;
        default: break;
    }

    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const RowButton& button = buttons[i];
        if (row->kind != SidebarRowKind::Request) {
            painter->setPen(QPen(palette.color(QPalette::Mid), 1));
            painter->setBrush(palette.color(QPalette::Button));
            painter->drawRoundedRect(rects[i], 2, 2);
        }
        painter->setFont(button_font(button));
        // A collection's or folder's buttons keep their own face, and the text colour of that face.
        const QColor plain = request ? text : palette.color(QPalette::ButtonText);
        painter->setPen(button.color ? readable_color(*button.color, request ? background : palette.color(QPalette::Button),
                                                      button.size)
                                     : plain);
        painter->drawText(rects[i], Qt::AlignCenter, button_text(button));
    }
    // The keyboard's row: ringed whole, or on its "Delete?" while that is asked, which Enter then presses.
    if (option.state & QStyle::State_HasFocus) {
        draw_focus_ring(painter, row->deleting && !rects.empty() ? rects.front().adjusted(-1, -1, 1, 1) : rect,
                        palette);
    }
    painter->restore();
}

}  // namespace brimlet::gui
