#include <memory>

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
        QPixmapCache::clear();
        const QImage with_fusion = widget_drawn_with(*fusion, *widget);
        QPixmapCache::clear();
        const QImage with_sliced = widget_drawn_with(*sliced, *widget);
        EXPECT_EQ(with_sliced, with_fusion) << widget->metaObject()->className();
    }
}

// Scroll bars drawn in bands have Fusion's pixels, tall or short, at either end, hovered or not.
TEST(ApplicationStyle, ScrollBarsLookAsUnderFusion) {
    test::qt_application();
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> banded(make_application_style());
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
        QPixmapCache::clear();
        const QImage with_fusion = widget_drawn_with(*fusion, bar);
        QPixmapCache::clear();
        EXPECT_EQ(widget_drawn_with(*banded, bar), with_fusion)
            << c.size.width() << "x" << c.size.height() << " at " << c.value;
    }
}

}  // namespace
}  // namespace brimlet::gui
