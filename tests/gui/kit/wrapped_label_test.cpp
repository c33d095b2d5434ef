#include <QFont>

#include "gui/kit/wrapped_label.hpp"
#include "gui/gui_fixture.hpp"

namespace brimlet::gui {
namespace {

// What a plain wrapping label answers.
int plain_height(const QString& text, const QFont& font, int width) {
    QLabel label(text);
    label.setWordWrap(true);
    label.setFont(font);
    return label.heightForWidth(width);
}

TEST(WrappedLabel, AnswersAsAPlainWrappingLabelAfterItsTextOrFontChanges) {
    test::qt_application();
    const QString short_text = QStringLiteral("Enter URL and send request.");
    const QString long_text = QStringLiteral("Could not resolve host: a-name-that-is-long.example.invalid; check the "
                                             "address and the proxy settings, then send the request again.");
    WrappedLabel label(short_text);
    EXPECT_TRUE(label.wordWrap());
    const std::vector<int> widths = {80, 160, 320, 640, 160, 80};
    for (int width : widths) EXPECT_EQ(label.heightForWidth(width), plain_height(short_text, label.font(), width));

    // New text: the heights it kept for the old one are not reused.
    label.setText(long_text);
    for (int width : widths) EXPECT_EQ(label.heightForWidth(width), plain_height(long_text, label.font(), width));
    EXPECT_GT(label.heightForWidth(80), label.heightForWidth(640));

    // A larger font needs more height at the same width.
    const int before = label.heightForWidth(160);
    QFont larger = label.font();
    larger.setPixelSize(28);
    label.setFont(larger);
    EXPECT_EQ(label.heightForWidth(160), plain_height(long_text, larger, 160));
    EXPECT_GT(label.heightForWidth(160), before);
}

// With a line limit: a text that fits is as tall as a plain label makes it; a longer one stops at the limit and is
// cut; a word wider than the label breaks instead of running out of it.
TEST(WrappedLabel, ALineLimitCapsTheHeightAndCutsTheRest) {
    test::qt_application();
    const QString fits = QStringLiteral("Disconnected: closed by the server (4001 going away)");
    QString endless;
    while (endless.size() < 2000) endless += QStringLiteral("the gateway refuses this upgrade at length ");
    WrappedLabel label(fits);
    label.set_max_lines(3);
    label.setFixedWidth(240);
    EXPECT_EQ(label.heightForWidth(240), plain_height(fits, label.font(), 240));
    EXPECT_FALSE(label.cut());

    label.setText(endless);
    EXPECT_EQ(label.heightForWidth(240), label.heightForWidth(120));
    EXPECT_LT(label.heightForWidth(240), plain_height(endless, label.font(), 240));
    EXPECT_LE(label.heightForWidth(240), 3 * label.fontMetrics().height() + 3);
    EXPECT_LE(label.minimumSizeHint().height(), label.heightForWidth(240));
    EXPECT_TRUE(label.cut());

    const QString long_word(400, QLatin1Char('w'));
    label.setText(long_word);
    EXPECT_TRUE(label.cut());
    label.set_max_lines(0);
    EXPECT_EQ(label.heightForWidth(240), plain_height(long_word, label.font(), 240));
}

}  // namespace
}  // namespace brimlet::gui
