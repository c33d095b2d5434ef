#include "gui/kit/application_style.hpp"
#include "gui/kit/text_limits.hpp"

#include <algorithm>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "gui/kit/accessible_name.hpp"
#include "gui/kit/painting_threads.hpp"
#include "gui/kit/wheel_guard.hpp"

namespace brimlet::gui {

namespace {

// Columns kept as drawn at each end: the rounded corner, its outline and their anti-aliasing fit well inside.
constexpr int end_width = 8;
// The panel drawn once: both ends and one middle column.
constexpr int drawn_width = 2 * end_width + 1;

class ApplicationStyle : public QProxyStyle {
public:
    ApplicationStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // Every widget comes here before it is first shown, whatever its style sheet.
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        name_for_screen_readers(widget);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) lift_length_limit(edit);
        guard_wheel(widget);
    }
    // Qt's other overloads of polish stay visible.
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelButtonCommand && option->rect.width() > drawn_width && unscaled(painter)) {
            draw_sliced_panel(option, painter, widget);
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
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    // One pixel drawn is one device pixel: there the shortcuts give Fusion's pixels. Scaled painting (a
    // high-density screen, a scaled view) is left to Fusion.
    static bool unscaled(const QPainter* painter) {
        return painter->deviceTransform().type() <= QTransform::TxTranslate &&
               painter->device()->devicePixelRatio() == 1.0;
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
            QProxyStyle::drawComplexControl(CC_ScrollBar, option, &band_painter, widget);
            band_painter.end();
            painter->drawImage(QPoint(rect.left(), top), image, QRect(0, 0, rect.width(), height));
        }
    }

    QPixmap drawn_panel(const QStyleOption* option, int height, const QWidget* widget) const {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const QString key = QStringLiteral("brimlet-panel-%1-%2-%3-%4-%5")
                                .arg(static_cast<quint32>(option->state))
                                .arg(option->palette.cacheKey())
                                .arg(height)
                                .arg(button ? static_cast<int>(button->features) : -1)
                                .arg(static_cast<int>(option->direction));
        QPixmap panel;
        if (QPixmapCache::find(key, &panel)) return panel;
        panel = QPixmap(drawn_width, height);
        panel.fill(Qt::transparent);
        QPainter painter(&panel);
        const auto draw_narrow = [&](auto copy) {
            copy.rect = QRect(0, 0, drawn_width, height);
            QProxyStyle::drawPrimitive(PE_PanelButtonCommand, &copy, &painter, widget);
        };
        if (button) {
            draw_narrow(QStyleOptionButton(*button));
        } else {
            draw_narrow(QStyleOption(*option));
        }
        painter.end();
        QPixmapCache::insert(key, panel);
        return panel;
    }

    void draw_sliced_panel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
        const QRect rect = option->rect;
        const QPixmap panel = drawn_panel(option, rect.height(), widget);
        const auto source = [&](int x, int width) { return QRect(x, 0, width, rect.height()); };
        // Copied, not filtered: a smoothed stretch would blend the middle column with its neighbours.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawPixmap(QRect(rect.left(), rect.top(), end_width, rect.height()), panel, source(0, end_width));
        painter->drawPixmap(QRect(rect.left() + end_width, rect.top(), rect.width() - 2 * end_width, rect.height()),
                            panel, source(end_width, 1));
        painter->drawPixmap(QRect(rect.left() + rect.width() - end_width, rect.top(), end_width, rect.height()),
                            panel, source(end_width + 1, end_width));
        painter->restore();
    }
};

}  // namespace

QStyle* make_application_style() { return new ApplicationStyle(); }

}  // namespace brimlet::gui
