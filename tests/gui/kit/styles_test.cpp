/*
 * Checks the shared style sheets in two ways: by a pixel of a label that wears one, and by the
 * text of the button sheets. The first test passes each sheet to drawn_middle, which builds a
 * throwaway window and returns one colour to compare with the expected one. The second needs no
 * widget, as it only searches and compares strings.
 */
#include <QLabel>
#include <QPushButton>

#include "gui/http_tab/tab_fixture.hpp"
#include "gui/kit/styles.hpp"

namespace brimlet::gui {
namespace {

// The colour a label dressed with `sheet` draws in its middle, over a black window.
QColor drawn_middle(const QString& sheet) {
    QWidget window;
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    window.resize(140, 60);
    auto* label = new QLabel(&window);
    label->setGeometry(10, 10, 120, 40);
    label->setStyleSheet(sheet);
    const QImage image = window.grab().toImage();
    // The centre of the label: 10 + 120 / 2 = 70 and 10 + 40 / 2 = 30. The label has no text, so
    // no glyph covers this point.
    return image.pixelColor(70, 30);
}

TEST(SharedStyles, EachStyleDrawsItsBackground) {
    http_tab::testing::application();
    struct Case {
        QString sheet;
        QColor expected;
    };
    const QPalette palette = QApplication::palette();
    const std::vector<Case> cases{
        {content_type_badge_style(QStringLiteral("QLabel")), QColor(77, 77, 128)},
        // Amber at 15% over black.
        {warning_banner_style(QStringLiteral("QLabel")), QColor(38, 31, 0)},
        {weak_box_style(QStringLiteral("QLabel")), palette.color(QPalette::AlternateBase)},
        {secondary_box_style(QStringLiteral("QLabel")), palette.color(QPalette::Button)},
    };
    for (const Case& c : cases) {
        const QColor drawn = drawn_middle(c.sheet);
        // The channel differences are added up, so 6 is the budget for the whole colour: (40, 33,
        // 2) against (38, 31, 0) just passes.
        EXPECT_LE(std::abs(drawn.red() - c.expected.red()) + std::abs(drawn.green() - c.expected.green()) +
                      std::abs(drawn.blue() - c.expected.blue()),
                  6)
            << c.sheet.toStdString() << " drew " << drawn.name().toStdString();
    }
}

TEST(SharedStyles, ButtonsShareOnePadding) {
    for (const QString& sheet : {default_button_style(), primary_button_style(), secondary_button_style()}) {
        EXPECT_TRUE(sheet.contains(QStringLiteral("padding: 5px 10px"))) << sheet.toStdString();
    }
    EXPECT_TRUE(primary_button_style().contains(QStringLiteral("palette(highlight)")));
    EXPECT_NE(secondary_button_style(), default_button_style());
}

}  // namespace
}  // namespace brimlet::gui
