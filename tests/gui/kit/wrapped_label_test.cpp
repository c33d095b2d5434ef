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

}  // namespace
}  // namespace brimlet::gui
