/*
 * Checks that theme colours survive the conversion to QColor and that SyntaxHighlighter puts them
 * on the right characters. The highlighting tests attach a highlighter to an editor's document,
 * choose a language, set the text and read colours back through color_at. No events are processed
 * in between, so the colours must be in place as soon as the call that changes text or theme
 * returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "gui/gui_fixture.hpp"
#include "gui/kit/syntax_highlighter.hpp"
#include "gui/widgets.hpp"
#include "ui/views/highlight/themes.hpp"

namespace brimlet::gui {
namespace {

// The program's one application object, shared with the other widget tests linked into it.
QApplication& application() { return test::qt_application(); }

// The colour the highlighter gave to the character at `position` of the block.
QColor color_at(const QTextBlock& block, int position) {
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (position >= range.start && position < range.start + range.length) return range.format.foreground().color();
    }
    // An invalid colour where no range covers the position, so an uncoloured character cannot pass
    // for a theme colour.
    return {};
}

QColor qcolor(ViewColor colour) { return qt_color(colour); }

TEST(SyntaxHighlighter, ThemeColoursKeepTheirEightBitValues) {
    for (std::uint32_t v = 0; v <= 0xFF; ++v) {
        // v = 1 packs to 0x01FE01 and must come back as (1, 254, 1).
        ASSERT_EQ(qt_color(view_color_hex(v << 16 | (255 - v) << 8 | v)), QColor(int(v), int(255 - v), int(v))) << v;
    }
    EXPECT_EQ(qcolor(highlight::theme_at(0).key), QColor(0x26, 0x8b, 0xd2));
}

TEST(SyntaxHighlighter, ColoursJsonAndFollowsTheTheme) {
    application();
    QPlainTextEdit editor;
    SyntaxHighlighter highlighter(editor.document());
    highlighter.set_language(highlight::Language::Json);
    editor.setPlainText("{\n  \"key\": \"value\"\n}");
    QTextBlock line = editor.document()->findBlockByNumber(1);
    const highlight::Theme& solarized = highlight::theme_at(0);
    // Two spaces and a quote put the k of key at 3; the v of value lands at 10.
    EXPECT_EQ(color_at(line, 3), qcolor(solarized.key));
    EXPECT_EQ(color_at(line, 10), qcolor(solarized.string));

    highlighter.set_theme(4);
    EXPECT_EQ(color_at(editor.document()->findBlockByNumber(1), 3), qcolor(highlight::theme_at(4).key));
}

TEST(SyntaxHighlighter, AnEditRecoloursTheLinesAfterIt) {
    application();
    QPlainTextEdit editor;
    SyntaxHighlighter highlighter(editor.document());
    highlighter.set_language(highlight::Language::JavaScript);
    editor.setPlainText("a();\nb();\nc();");
    QTextCursor cursor(editor.document()->findBlockByNumber(0));
    // The comment opened here is never closed, so it has to carry through block 1 to reach block
    // 2.
    cursor.insertText("/* ");
    const highlight::Theme& theme = highlight::theme_at(0);
    EXPECT_EQ(color_at(editor.document()->findBlockByNumber(2), 0), qcolor(theme.comment));
}

}  // namespace
}  // namespace brimlet::gui
