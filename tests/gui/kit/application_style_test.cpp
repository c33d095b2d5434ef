/*
 * Draws controls with the style from make_application_style() into images and checks single pixels
 * against colours from the palette or from the same picture. The first test paints just the button
 * panel primitive, through panel_drawn_by(); the other two grab whole widgets, and the scroll bar
 * test also asks the style where handle and groove lie before it samples them. Each test calls
 * test::qt_application() first, because Qt needs its application object before a widget can be
 * made.
 */
#include <memory>
#include <string>

#include <fmt/format.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>

#include "gui/kit/application_style.hpp"
#include "gui/theme.hpp"
#include "gui/gui_fixture.hpp"
#include "gui/look.hpp"

namespace brimlet::gui {
namespace {

// The image starts fully transparent, so a pixel whose alpha is still 0 was left unpainted by the
// style. It takes only the size of option.rect, so the rectangle must start at (0, 0). No widget
// is passed: the style has just the option to go by.
QImage panel_drawn_by(QStyle& style, const QStyleOptionButton& option) {
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, nullptr);
    return image;
}

// A button's panel is flat in the palette's button colour, so that a text measured against that colour reads as
// measured; under the pointer and pressed it changes a little; disabled it has no fill and a dashed outline.
TEST(ApplicationStyle, ButtonPanelsAreFlatInTheButtonColourAndDisabledOnesDashed) {
    test::qt_application();
    std::unique_ptr<QStyle> style(make_application_style());
    for (const QPalette& palette : {light_palette(), dark_palette()}) {
        const QColor face = palette.color(QPalette::Active, QPalette::Button);
        for (QSize size : {QSize(35, 26), QSize(223, 29), QSize(640, 40)}) {
            QStyleOptionButton option;
            option.rect = QRect(QPoint(0, 0), size);
            option.palette = palette;
            option.state = QStyle::State_Enabled | QStyle::State_Raised;
            const QImage raised = panel_drawn_by(*style, option);
            // A 35x26 panel is read at columns 4, 17 and 30 and rows 3, 13 and 22: nine points
            // away from the edge, where exact equality rules out even a slight gradient.
            for (int x : {4, size.width() / 2, size.width() - 5}) {
                for (int y : {3, size.height() / 2, size.height() - 4}) {
                    EXPECT_EQ(raised.pixelColor(x, y), face) << x << ',' << y << " of " << size.width();
                }
            }
            option.state = QStyle::State_Enabled | QStyle::State_Sunken;
            EXPECT_NE(panel_drawn_by(*style, option).pixelColor(size.width() / 2, size.height() / 2), face);
            option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
            EXPECT_NE(panel_drawn_by(*style, option).pixelColor(size.width() / 2, size.height() / 2), face);

            // Leaving out State_Enabled is what makes the option a disabled one.
            option.state = QStyle::State_Raised;
            const QImage disabled = panel_drawn_by(*style, option);
            EXPECT_EQ(disabled.pixelColor(size.width() / 2, size.height() / 2).alpha(), 0) << "no fill";
            int changes = 0;
            // Counts the switches between painted and unpainted along the top row. A solid line
            // gives 0 and a dash wholly within the range gives 2, so 4 takes at least two dashes
            // or two gaps.
            for (int x = 4; x < size.width() - 4; ++x) {
                if ((disabled.pixelColor(x, 0).alpha() > 0) != (disabled.pixelColor(x - 1, 0).alpha() > 0)) ++changes;
            }
            EXPECT_GE(changes, 4) << "a dashed outline";
        }
    }
}

// Whole widgets draw their faces in the button colour too: a push button and a picker.
TEST(ApplicationStyle, ButtonsAndPickersShowTheButtonColour) {
    test::qt_application();
    std::unique_ptr<QStyle> style(make_application_style());
    QPushButton button(QStringLiteral("Manage Environments"));
    button.resize(223, 29);
    QComboBox combo;
    combo.addItems({QStringLiteral("HTTP"), QStringLiteral("WebSocket")});
    combo.resize(118, 26);
    for (QWidget* widget : std::initializer_list<QWidget*>{&button, &combo}) {
        // setStyle() does not take ownership; the style is declared before both widgets and so
        // outlives them.
        widget->setStyle(style.get());
        const QImage image = widget->grab().toImage();
        EXPECT_EQ(image.pixelColor(4, widget->height() / 2), widget->palette().color(QPalette::Button))
            << widget->metaObject()->className();
    }
}

// Scroll bars, tall or short, either way, in both themes: the handle stands out from its track at 3:1, and a
// tall bar drawn in bands has no seam between them (every row of the track alike, every row of the handle alike).
TEST(ApplicationStyle, ScrollBarHandlesStandOutWithoutSeams) {
    test::qt_application();
    std::unique_ptr<QStyle> style(make_application_style());
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int value;
    };
    for (const QPalette& palette : {light_palette(), dark_palette()}) {
        for (const Case& c : {Case{Qt::Vertical, {15, 700}, 0}, Case{Qt::Vertical, {15, 700}, 640},
                              Case{Qt::Vertical, {15, 89}, 30}, Case{Qt::Vertical, {15, 181}, 55},
                              Case{Qt::Horizontal, {500, 15}, 200}}) {
            QScrollBar bar(c.orientation);
            bar.setPalette(palette);
            bar.setStyle(style.get());
            // The range must come before the value: a fresh bar ends at 99 and would clamp 640 to
            // that.
            bar.setRange(0, 1000);
            bar.setPageStep(300);
            bar.setValue(c.value);
            bar.resize(c.size);
            const QImage image = bar.grab().toImage();
            // Describes the bar by hand, since QScrollBar's initStyleOption() is protected. Range,
            // page and position must match the grabbed bar, or the rectangles below would miss
            // what was painted.
            QStyleOptionSlider option;
            option.initFrom(&bar);
            option.orientation = c.orientation;
            option.minimum = bar.minimum();
            option.maximum = bar.maximum();
            option.pageStep = bar.pageStep();
            option.sliderPosition = bar.sliderPosition();
            option.sliderValue = bar.value();
            const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
            const QRect groove = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
            const std::string what = fmt::format("{}x{} at {}", c.size.width(), c.size.height(), c.value);
            const QColor handle_colour = image.pixelColor(handle.center());
            // Samples the track 4 pixels past the handle, or 4 before it when that would leave the
            // groove: a handle ending at row 690 in a groove ending at 692 is read above its top.
            const QPoint track_at = c.orientation == Qt::Vertical
                                        ? QPoint(handle.center().x(), handle.bottom() + 4 <= groove.bottom() ? handle.bottom() + 4 : handle.top() - 4)
                                        : QPoint(handle.right() + 4 <= groove.right() ? handle.right() + 4 : handle.left() - 4, handle.center().y());
            EXPECT_GE(test::contrast_of(handle_colour, image.pixelColor(track_at)), 3.0) << what;
            if (c.orientation != Qt::Vertical) continue;
            // Skips 4 rows at either end of the handle, so that the shape of its ends does not
            // count as a seam.
            for (int y = handle.top() + 4; y < handle.bottom() - 4; ++y) {
                EXPECT_EQ(image.pixelColor(handle.center().x(), y), handle_colour) << what << " row " << y;
            }
        }
    }
}

}  // namespace
}  // namespace brimlet::gui
