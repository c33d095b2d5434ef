#include "gui/kit/application_style.hpp"
#include "gui/kit/text_limits.hpp"

#include <algorithm>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include "gui/kit/accessible_name.hpp"
#include "gui/kit/focus_ring.hpp"
#include "gui/kit/painting_threads.hpp"
#include "gui/kit/wheel_guard.hpp"

namespace brimlet::gui {

namespace {

class ApplicationStyle : public QProxyStyle {
public:
    ApplicationStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // Every widget comes here before it is first shown, whatever its style sheet.
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        name_for_screen_readers(widget);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) lift_length_limit(edit);
        // A scrolled box is no control: Tab goes to the controls in it, which it scrolls into view, and never
        // stops on the box itself, where nothing would show that it had the keyboard.
        if (widget->metaObject() == &QScrollArea::staticMetaObject) widget->setFocusPolicy(Qt::NoFocus);
        guard_wheel(widget);
    }
    // Qt's other overloads of polish stay visible.
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelButtonCommand) {
            draw_button_panel(option, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control == CC_ScrollBar && slider && slider->orientation == Qt::Vertical && unscaled(painter)) {
            draw_in_bands(option, painter, widget);
            return;
        }
        if (control == CC_ScrollBar && slider) {
            draw_scroll_bar(slider, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (element == CE_TabBarTabShape && tab != nullptr && (tab->state & State_Selected)) {
            draw_selected_tab_mark(tab, painter);
        }
    }

private:
    // One pixel drawn is one device pixel: there bands of whole rows can be copied. Scaled painting (a
    // high-density screen, a scaled view) draws the bar at once.
    static bool unscaled(const QPainter* painter) {
        return painter->deviceTransform().type() <= QTransform::TxTranslate &&
               painter->device()->devicePixelRatio() == 1.0;
    }

    // A button's panel (push buttons, picker faces, the rows drawn as buttons): flat, in the palette's button
    // colour exactly, so that a text measured against that colour reads as measured (Fusion's gradient lightened
    // the face past it); a little lighter or darker under the pointer and while pressed; a one-pixel outline.
    // Disabled, as the style sheets draw theirs (gui/kit/styles.cpp): no fill and a dashed outline in the theme's
    // dim grey, a look no enabled button has; the palette dims its text.
    static void draw_button_panel(const QStyleOption* option, QPainter* painter) {
        const QPalette& palette = option->palette;
        painter->save();
        const QRect rect = option->rect.adjusted(0, 0, -1, -1);
        if (!(option->state & State_Enabled)) {
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(palette.color(QPalette::Active, QPalette::LinkVisited), 1, Qt::DashLine));
            painter->drawRect(rect);
            painter->restore();
            return;
        }
        const bool light = palette.color(QPalette::Active, QPalette::Window).lightness() > 128;
        QColor fill = palette.color(QPalette::Active, QPalette::Button);
        if (option->state & (State_Sunken | State_On)) {
            fill = light ? fill.darker(112) : fill.darker(125);
        } else if (option->state & State_MouseOver) {
            fill = light ? fill.darker(104) : fill.lighter(112);
        }
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(palette.color(QPalette::Active, light ? QPalette::Dark : QPalette::Light), 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(rect).translated(0.5, 0.5), 2, 2);
        painter->restore();
    }

    // The active tab carries a bar along its edge towards the page: the tabs' own fills differ too little
    // (1.05:1) to tell it apart. The bar takes the focus ring's colour, which stands out at 3:1 in both themes.
    static void draw_selected_tab_mark(const QStyleOptionTab* tab, QPainter* painter) {
        constexpr int thickness = 3;
        const QRect r = tab->rect.adjusted(1, 0, -1, 0);
        QRect bar;
        switch (tab->shape) {
            case QTabBar::RoundedSouth:
            case QTabBar::TriangularSouth: bar = QRect(r.left(), r.top(), r.width(), thickness); break;
            case QTabBar::RoundedWest:
            case QTabBar::TriangularWest: bar = QRect(r.right() - thickness + 1, r.top(), thickness, r.height()); break;
            case QTabBar::RoundedEast:
            case QTabBar::TriangularEast: bar = QRect(r.left(), r.top(), thickness, r.height()); break;
            default: bar = QRect(r.left(), r.bottom() - thickness + 1, r.width(), thickness); break;
        }
        painter->fillRect(bar, focus_ring_color(tab->palette));
    }

    // A scroll bar whose handle stands out at 3:1 from its track in both themes (Fusion's differ by 1.1:1): a
    // flat track of the window's colour and a handle in the theme's dim grey, its text colour while pressed or
    // under the pointer; Fusion's arrows at the ends.
    void draw_scroll_bar(const QStyleOptionSlider* option, QPainter* painter, const QWidget* widget) const {
        const QPalette& palette = option->palette;
        painter->fillRect(option->rect, palette.color(QPalette::Window));
        QStyleOptionSlider arrows(*option);
        arrows.subControls = option->subControls & (SC_ScrollBarAddLine | SC_ScrollBarSubLine);
        if (arrows.subControls != SC_None) QProxyStyle::drawComplexControl(CC_ScrollBar, &arrows, painter, widget);
        if (!(option->subControls & SC_ScrollBarSlider) || option->minimum == option->maximum) return;
        const QRect handle = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
        const bool active = (option->activeSubControls & SC_ScrollBarSlider) &&
                            (option->state & (State_MouseOver | State_Sunken));
        const QColor color = palette.color(QPalette::Active, active ? QPalette::WindowText : QPalette::PlaceholderText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        const bool vertical = option->orientation == Qt::Vertical;
        const QRectF inner = QRectF(handle).adjusted(vertical ? 2 : 0, vertical ? 0 : 2, vertical ? -2 : 0, vertical ? 0 : -2);
        painter->drawRoundedRect(inner, 3, 3);
        painter->restore();
    }

    // Each band is drawn whole into an image the band's height, so that the clips Fusion sets while drawing stay
    // inside it, and then copied; one image serves every band.
    void draw_in_bands(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const {
        const QRect rect = option->rect;
        QImage image(rect.width(), std::min(rows_filled_on_one_thread, rect.height()),
                     QImage::Format_ARGB32_Premultiplied);
        for (int top = rect.top(); top <= rect.bottom(); top += rows_filled_on_one_thread) {
            const int height = std::min(rows_filled_on_one_thread, rect.bottom() + 1 - top);
            image.fill(Qt::transparent);
            QPainter band_painter(&image);
            band_painter.translate(-rect.left(), -top);
            draw_scroll_bar(qstyleoption_cast<const QStyleOptionSlider*>(option), &band_painter, widget);
            band_painter.end();
            painter->drawImage(QPoint(rect.left(), top), image, QRect(0, 0, rect.width(), height));
        }
    }

};

}  // namespace

QStyle* make_application_style() { return new ApplicationStyle(); }

}  // namespace brimlet::gui
