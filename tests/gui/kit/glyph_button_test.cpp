#include <QFontMetrics>
#include <QImage>

#include "gui/icon_font.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/gui_fixture.hpp"

namespace brimlet::gui {
namespace {

int text_width(const QFont& font, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignTop, text).width();
}

QFont sized(QFont font, int pixel_size) {
    font.setPixelSize(pixel_size);
    return font;
}

// The rightmost column where the button's text colour was drawn.
int rightmost_ink(GlyphButton& button) {
    const QImage image = button.grab().toImage();
    const QColor ink = button.palette().color(QPalette::WindowText);
    int rightmost = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == ink) rightmost = std::max(rightmost, x);
        }
    }
    return rightmost;
}

TEST(GlyphButton, MeasuresItsPartsAndMeasuresAgainWhenTheyOrItsFontChange) {
    test::qt_application();
    register_icon_font();
    GlyphButton button("send", QStringLiteral(" Send"), 14, 16);
    QFont glyph_font = icon_font(14);
    glyph_font.setStyleStrategy(QFont::NoFontMerging);
    const int glyph = text_width(glyph_font, icon_text("send"));
    const int label = text_width(sized(button.font(), 16), QStringLiteral(" Send"));
    // Padding 10 at the sides, 4 between glyph and label.
    EXPECT_EQ(button.sizeHint().width(), 10 + glyph + 4 + label + 10);
    EXPECT_EQ(button.minimumSizeHint(), button.sizeHint());

    // An empty label takes no room, nor the gap before it.
    button.set_content("send", QString());
    EXPECT_EQ(button.sizeHint().width(), 10 + glyph + 10);
    EXPECT_EQ(button.label_text(), QString());

    button.set_content("", QStringLiteral(" A much longer label"));
    EXPECT_EQ(button.glyph_text(), QString());
    EXPECT_EQ(button.sizeHint().width(), 10 + text_width(sized(button.font(), 16), QStringLiteral(" A much longer label")) + 10);

    // The label follows the button's font family at its own size.
    QFont other = button.font();
    other.setFamily(QStringLiteral("Monospace"));
    button.setFont(other);
    EXPECT_EQ(button.sizeHint().width(),
              10 + text_width(sized(other, 16), QStringLiteral(" A much longer label")) + 10);

    // A prefix comes first, in its own size.
    button.set_prefix(QStringLiteral("  └ "), 10);
    EXPECT_EQ(button.sizeHint().width(), 10 + text_width(sized(other, 10), QStringLiteral("  └ ")) + 4 +
                                             text_width(sized(other, 16), QStringLiteral(" A much longer label")) + 10);
}

TEST(GlyphButton, WiderThanItsContentSharesTheRoomOrKeepsTheContentAtTheStart) {
    test::qt_application();
    register_icon_font();
    GlyphButton shared("folder", QStringLiteral(" Users"), 11, 11);
    GlyphButton at_start("folder", QStringLiteral(" Users"), 11, 11);
    at_start.keep_content_at_start();
    for (GlyphButton* button : {&shared, &at_start}) button->resize(400, button->sizeHint().height());
    const int content_end = at_start.sizeHint().width() - 10;
    EXPECT_GT(rightmost_ink(at_start), 10);
    EXPECT_LE(rightmost_ink(at_start), content_end);
    // The label's share of the room begins past the middle of it.
    EXPECT_GT(rightmost_ink(shared), 400 / 2);
}

// Its texts are painted, so it names itself for screen readers: by its label, else its tooltip, else its glyph.
TEST(GlyphButton, NamesItselfForScreenReaders) {
    test::qt_application();
    register_icon_font();
    GlyphButton labelled("send", QStringLiteral(" Send"), 14, 16);
    EXPECT_EQ(labelled.accessibleName(), "Send");
    labelled.set_content("x", QStringLiteral(" Cancel"));
    EXPECT_EQ(labelled.accessibleName(), "Cancel");

    GlyphButton* bare = glyph_button("chevron-up", 12);
    EXPECT_EQ(bare->accessibleName(), "chevron up");
    bare->setToolTip(QStringLiteral("Previous Match"));
    EXPECT_EQ(bare->accessibleName(), "Previous Match");
    delete bare;
}

}  // namespace
}  // namespace brimlet::gui
