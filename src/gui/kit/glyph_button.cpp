/*
 * Draws a glyph and optional texts in a row on top of an ordinary push button, whose own text this
 * code leaves unset. Content changes go through set_part, which drops the part's measured size and
 * asks for a new layout and repaint. sizeHint and paintEvent both measure with part_extent, so the
 * room asked for matches what is drawn, and empty parts take neither width nor spacing.
 */
#include "gui/kit/glyph_button.hpp"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include "gui/icon_font.hpp"
#include "gui/widgets.hpp"

namespace brimlet::gui {

namespace {

constexpr QMargins padding(10, 5, 10, 5);
constexpr int spacing = 4;

}  // namespace

GlyphButton::GlyphButton(GlyphName glyph, const QString& label, int glyph_size, int label_size,
                         QWidget* parent)
    : QPushButton(parent), glyph_font_(icon_font(glyph_size)) {
    // Keeps Qt from taking a character the icon font lacks from some other font.
    glyph_font_.setStyleStrategy(QFont::NoFontMerging);
    // Must precede set_content, which passes the label's stored pixel size on unchanged.
    parts_[label_part].pixel_size = label_size;
    set_content(glyph, label);
}

GlyphButton::GlyphButton(const GlyphLabel& content, int glyph_size, int label_size, QWidget* parent)
    : GlyphButton(content.glyph, to_qt(content.label), glyph_size, label_size, parent) {}

void GlyphButton::set_part(std::size_t index, const QString& text, int pixel_size) {
    Part& part = parts_[index];
    // Setting the same content again costs no layout or repaint.
    if (part.text == text && part.pixel_size == pixel_size) return;
    part.text = text;
    part.pixel_size = pixel_size;
    // An invalid size marks the part as unmeasured; part_extent measures it when next needed.
    part.extent = QSize();
    updateGeometry();
    update();
}

void GlyphButton::set_content(GlyphName glyph, const QString& label) {
    set_part(glyph_part, icon_text(glyph), parts_[glyph_part].pixel_size);
    set_part(label_part, label, parts_[label_part].pixel_size);
    glyph_name_ = QString::fromUtf8(glyph.text.data(), static_cast<qsizetype>(glyph.text.size()));
    name_for_screen_readers();
}

// Takes the first that is not empty: the label, the tooltip, then the glyph's name with its
// hyphens as spaces, so "arrow-left" reads "arrow left".
void GlyphButton::name_for_screen_readers() {
    QString name = parts_[label_part].text.trimmed();
    if (name.isEmpty()) name = toolTip();
    if (name.isEmpty()) name = QString(glyph_name_).replace(QLatin1Char('-'), QLatin1Char(' '));
    if (accessibleName() != name) setAccessibleName(name);
}

bool GlyphButton::event(QEvent* event) {
    // A tooltip is often set after construction, when the name has already fallen back to the
    // glyph's.
    if (event->type() == QEvent::ToolTipChange) name_for_screen_readers();
    return QPushButton::event(event);
}

void GlyphButton::show_content(const GlyphLabel& content) { set_content(content.glyph, to_qt(content.label)); }

void GlyphButton::set_prefix(const QString& text, int pixel_size) { set_part(prefix_part, text, pixel_size); }

void GlyphButton::keep_content_at_start() {
    content_at_start_ = true;
    update();
}

// The texts take the button's font, which may change with its parent, each at its own pixel size.
QFont GlyphButton::part_font(const Part& part) const {
    // A pixel size of 0 selects the glyph font, which does not follow the button's font.
    if (part.pixel_size == 0) return glyph_font_;
    QFont font = this->font();
    font.setPixelSize(part.pixel_size);
    return font;
}

QSize GlyphButton::part_extent(const Part& part) const {
    if (part.text.isEmpty()) return {};
    if (!part.extent.isValid()) {
        part.extent = QFontMetrics(part_font(part))
                          .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, part.text)
                          .size();
    }
    return part.extent;
}

QSize GlyphButton::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const Part& part : parts_) {
        if (part.text.isEmpty()) continue;
        const QSize extent = part_extent(part);
        // Spacing goes only between shown parts: widths 14 and 40 give 14 + 4 + 40 = 58, and a
        // hint 78 wide with the padding.
        width += extent.width() + (shown++ > 0 ? spacing : 0);
        height = std::max(height, extent.height());
    }
    return {padding.left() + width + padding.right(), padding.top() + height + padding.bottom()};
}

QSize GlyphButton::minimumSizeHint() const { return sizeHint(); }

void GlyphButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Cached sizes were measured with the old font and would leave the texts cut or loosely
        // spaced.
        for (Part& part : parts_) part.extent = QSize();
        updateGeometry();
    }
    QPushButton::changeEvent(event);
}

void GlyphButton::paintEvent(QPaintEvent* event) {
    // The base class draws the button's frame first; the parts then go over it.
    QPushButton::paintEvent(event);
    const QRect content = rect().marginsRemoved(padding);
    const int shown = static_cast<int>(std::ranges::count_if(parts_, [](const Part& part) { return !part.text.isEmpty(); }));
    if (shown == 0) return;
    // Room beyond the content's own width is shared by the parts, each drawn at the left of its share, as a row
    // of labels would lay it out; or it is left after the content.
    const int extra = content_at_start_ ? 0 : std::max(0, width() - sizeHint().width()) / shown;
    QPainter painter(this);
    int x = content.left();
    for (const Part& part : parts_) {
        if (part.text.isEmpty()) continue;
        // With a hint of 78, a button 98 wide and two parts, extra is 10: a glyph 14 wide gets 24,
        // and the label starts at 10 + 24 + 4 = 38.
        const int width = part_extent(part).width() + extra;
        painter.setFont(part_font(part));
        style()->drawItemText(&painter, QRect(x, content.top(), width, content.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), part.text,
                              QPalette::WindowText);
        x += width + spacing;
    }
}

GlyphButton* glyph_button(GlyphName glyph, int size, QWidget* parent) {
    return new GlyphButton(glyph, QString(), size, size, parent);
}

GlyphButton* remove_row_button(const QString& tooltip, QWidget* parent) {
    auto* button = glyph_button("x", 14, parent);
    // With no label, the tooltip also becomes the name screen readers get, instead of "x".
    button->setToolTip(tooltip);
    button->setFixedWidth(35);
    return button;
}

}  // namespace brimlet::gui
