#include <memory>
#include <string>

#include <fmt/format.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include "gui/kit/application_style.hpp"
#include "gui/theme.hpp"
#include "gui/gui_fixture.hpp"

namespace brimlet::gui {
namespace {

QImage panel_drawn_by(QStyle& style, const QStyleOptionButton& option) {
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, nullptr);
    return image;
}

QImage widget_drawn_with(QStyle& style, QWidget& widget) {
    widget.setStyle(&style);
    return widget.grab().toImage();
}

// The widget drawn at twice the pixels, as on a high-density screen.
QImage widget_drawn_at_double_scale(QStyle& style, QWidget& widget) {
    widget.setStyle(&style);
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// Drawn by both styles at one and at two device pixels per pixel, each time with empty pixmap caches.
void expect_same_pixels(QStyle& fusion, QStyle& ours, QWidget& widget, const std::string& what) {
    using Draw = QImage (*)(QStyle&, QWidget&);
    for (Draw draw : {Draw{widget_drawn_with}, Draw{widget_drawn_at_double_scale}}) {
        QPixmapCache::clear();
        const QImage with_fusion = draw(fusion, widget);
        QPixmapCache::clear();
        EXPECT_EQ(draw(ours, widget), with_fusion)
            << what << (draw == Draw{widget_drawn_with} ? "" : ", double scale");
    }
}

// A panel stretched from one drawn at another width has Fusion's own pixels, in every state and both themes.
TEST(ApplicationStyle, StretchedPanelsMatchFusionPixelForPixel) {
    test::qt_application();
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> sliced(make_application_style());
    const std::vector<QStyle::State> states{
        QStyle::State_Enabled | QStyle::State_Raised,
        QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Active,
        QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_HasFocus,
        QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Raised,
        QStyle::State_Enabled | QStyle::State_Sunken,
        QStyle::State_Enabled | QStyle::State_On,
        QStyle::State_Raised,
    };
    for (const QPalette& palette : {light_palette(), dark_palette(), QApplication::palette()}) {
        for (QStyle::State state : states) {
            for (bool is_default : {false, true}) {
                for (QSize size : {QSize(18, 20), QSize(35, 26), QSize(79, 27), QSize(223, 29), QSize(640, 40)}) {
                    QStyleOptionButton option;
                    option.rect = QRect(QPoint(0, 0), size);
                    option.state = state;
                    option.palette = palette;
                    if (is_default) option.features = QStyleOptionButton::DefaultButton;
                    EXPECT_EQ(panel_drawn_by(*sliced, option), panel_drawn_by(*fusion, option))
                        << "state " << static_cast<int>(state) << " default " << is_default << " size "
                        << size.width() << "x" << size.height();
                }
            }
        }
    }
}

// Whole widgets too: a push button and a combo box, which draws the same panel inside its own.
TEST(ApplicationStyle, ButtonsAndComboBoxesLookAsUnderFusion) {
    test::qt_application();
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> sliced(make_application_style());
    QPushButton button(QStringLiteral("Manage Environments"));
    button.resize(223, 29);
    QComboBox combo;
    combo.addItems({QStringLiteral("HTTP"), QStringLiteral("WebSocket")});
    combo.resize(118, 26);
    for (QWidget* widget : std::initializer_list<QWidget*>{&button, &combo}) {
        expect_same_pixels(*fusion, *sliced, *widget, widget->metaObject()->className());
    }
}

// Scroll bars have Fusion's pixels, tall or short, at either end.
TEST(ApplicationStyle, ScrollBarsLookAsUnderFusion) {
    test::qt_application();
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> ours(make_application_style());
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int value;
    };
    for (const Case& c : {Case{Qt::Vertical, {15, 700}, 0}, Case{Qt::Vertical, {15, 700}, 640},
                          Case{Qt::Vertical, {15, 89}, 30}, Case{Qt::Vertical, {15, 181}, 55},
                          Case{Qt::Horizontal, {500, 15}, 200}}) {
        QScrollBar bar(c.orientation);
        bar.setRange(0, 1000);
        bar.setPageStep(300);
        bar.setValue(c.value);
        bar.resize(c.size);
        expect_same_pixels(*fusion, *ours, bar,
                           fmt::format("{}x{} at {}", c.size.width(), c.size.height(), c.value));
    }
}

}  // namespace
}  // namespace brimlet::gui
