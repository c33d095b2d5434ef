/*
 * Checks the two-way traffic between a CodeEditor and the TextEditorContent it shows. Keys, pastes
 * and input method text change the widget first and come out as EditorActions, which the fixture
 * records and applies to its state; render() brings the state back into the widget. The editor
 * counts positions in UTF-16 units and the state in UTF-8 bytes, so many texts here hold
 * characters where the two differ. After an edit the state took, state, screen and mirror() must
 * agree, and rendering again must leave the document untouched.
 */
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "gui/kit/code_editor.hpp"
#include "gui/kit/text_offsets.hpp"
#include "gui/widgets.hpp"
#include "ui/views/highlight/themes.hpp"
#include "gui/http_tab/tab_fixture.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;

// The member order matters: the application must exist before the editor widget, and the editor's
// callback uses actions and state, which therefore come before it and are destroyed after it.
struct CodeEditorTest : ::testing::Test {
    QApplication& app = application();
    std::vector<EditorAction> actions;
    TextEditorContent state;
    CodeEditor editor{[this](EditorAction action) {
        // Recorded as a copy first, because the next line moves the action away.
        actions.push_back(action);
        apply_editor_action(state, std::move(action));
    }};

    void render() { editor.render(state, highlight::Language::Json, 0); }
    // Selects from `anchor` to `position` in the editor's own (UTF-16) positions; equal ones place a bare cursor.
    void select(int anchor, int position) {
        // textCursor() hands out a copy, so nothing moves on screen until setTextCursor() puts it
        // back.
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }
    // Walks back from the newest action, past any that are not edits, and gives null if there is
    // none. The pointer leads into the vector, so it must not be used after another action has
    // been recorded.
    const editor_action::Edit* last_edit() const {
        for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
            if (const auto* edit = std::get_if<editor_action::Edit>(&*it)) return edit;
        }
        return nullptr;
    }
};

TEST(TextOffsets, Utf8AndUtf16Positions) {
    const std::string text = "a\u00e9\U0001F600b";  // 1 + 2 + 4 + 1 bytes; 1 + 1 + 2 + 1 units
    EXPECT_EQ(utf16_length(text), 5u);
    EXPECT_EQ(utf8_offset_of(text, 0), 0u);
    // Two units in lie behind "a" and the accented letter, 1 + 2 bytes; four units in, the emoji's
    // 4 bytes are added, giving 7. A position past the end gives the text's size.
    EXPECT_EQ(utf8_offset_of(text, 2), 3u);
    EXPECT_EQ(utf8_offset_of(text, 4), 7u);
    EXPECT_EQ(utf8_offset_of(text, 99), text.size());
    EXPECT_EQ(utf16_position_of(text, 3), 2u);
    EXPECT_EQ(utf16_position_of(text, 7), 4u);
    // Three units from 1 on cover the accented letter and the emoji: 2 + 4 bytes.
    EXPECT_EQ(utf8_length_of(text, 1, 3), 6u);
    // Bytes 2 and 5 lie inside characters that start at bytes 1 and 3.
    EXPECT_EQ(character_start_at_or_before(text, 2), 1u);
    EXPECT_EQ(character_start_at_or_before(text, 5), 3u);
    EXPECT_TRUE(is_ascii("abc"));
    EXPECT_FALSE(is_ascii(text));
}

TEST_F(CodeEditorTest, TypingSendsTheChangeWithTheCursor) {
    state = text_editor_with_text("{}");
    render();
    editor.setFocus();
    select(1, 1);
    actions.clear();
    QTest::keyClicks(&editor, "\"a\"");
    // Each key is an edit of its own, at 1, 2 and 3; the last one inserts the closing quote and
    // leaves the cursor at 4.
    const auto* edit = last_edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->position, 3u);
    EXPECT_EQ(edit->removed, 0u);
    EXPECT_EQ(edit->inserted, "\"");
    EXPECT_NE(edit->revision, 0u);
    EXPECT_EQ(edit->cursor, 4u);
    EXPECT_EQ(edit->anchor, 4u);
    EXPECT_EQ(state.text, "{\"a\"}");

    // The state now equals the editor: rendering it changes nothing in the document.
    const int revision = editor.document()->revision();
    render();
    // The document's revision rises with its changes, so an equal number shows that not even
    // identical text was written again.
    EXPECT_EQ(editor.document()->revision(), revision);
    EXPECT_EQ(editor.textCursor().position(), 4);
}

TEST_F(CodeEditorTest, OffsetsAreUtf8Bytes) {
    state = text_editor_with_text("\u00e9\u00e9");
    render();
    select(2, 2);
    // Typed as the platform delivers a character outside the keyboard's keys: a key event with its text.
    for (const QString& typed : {QString::fromUtf8("\U0001F600"), QStringLiteral("x")}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(&editor, &press);
    }
    const auto* edit = last_edit();
    ASSERT_NE(edit, nullptr);
    // The two accented letters and the emoji take 2 + 2 + 4 bytes, so "x" goes in at 8, although
    // the editor's own position is 4.
    EXPECT_EQ(edit->position, 8u);
    EXPECT_EQ(edit->inserted, "x");
    EXPECT_EQ(edit->cursor, 9u);
    EXPECT_EQ(state.text, "\u00e9\u00e9\U0001F600x");

    // A selection from the editor arrives as byte offsets.
    select(1, 4);
    // Unit 1 lies behind the first accented letter, at byte 2; unit 4 lies behind the emoji, at
    // byte 8.
    const auto* select = std::get_if<editor_action::Select>(&actions.back());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->anchor, 2u);
    EXPECT_EQ(select->cursor, 8u);
    EXPECT_EQ(selected_text(state), "\u00e9\U0001F600");
}

TEST_F(CodeEditorTest, EnterAndBackspaceKeepTheMirrorExact) {
    state = text_editor_with_text("ab");
    render();
    select(1, 1);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(state.text, "a\nb");
    // The first Backspace joins the two lines again, the second removes the "a".
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(state.text, "b");
    EXPECT_EQ(state.cursor, 0u);
    EXPECT_EQ(editor.mirror(), "b");
}

TEST_F(CodeEditorTest, PasteOfSeveralLines) {
    state = text_editor_with_text("");
    render();
    QGuiApplication::clipboard()->setText(QStringLiteral("[\n  1,\n  2\n]"));
    editor.paste();
    EXPECT_EQ(state.text, "[\n  1,\n  2\n]");
    EXPECT_EQ(state.cursor, state.text.size());
}

TEST_F(CodeEditorTest, StateChangesReplaceOnlyWhatDiffers) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "{\"line\": " + std::to_string(i) + "}\n";
    state = text_editor_with_text(text);
    render();
    EXPECT_EQ(editor.toPlainText().toStdString(), text);
    // Refers to the block itself and not to its text, so the comparison below tells a kept block
    // from a rebuilt one.
    QTextBlock first = editor.document()->firstBlock();

    // A change in the middle keeps the blocks around it.
    state.text.replace(state.text.find("\"line\": 100"), 11, "\"line\": 1000");
    // The 11 bytes replaced are "line": 100 with its quotes, so the state differs from the screen
    // by a single added 0.
    render();
    EXPECT_EQ(editor.toPlainText().toStdString(), state.text);
    EXPECT_EQ(editor.document()->firstBlock(), first);
    EXPECT_EQ(editor.mirror(), state.text);

    // A whole new text.
    state = text_editor_with_text("\u00fcber");
    render();
    EXPECT_EQ(editor.toPlainText(), QString::fromUtf8("\u00fcber"));
    // Byte 2 lies behind the two-byte first letter, which is position 1 in the editor.
    state.cursor = 2;
    state.anchor = 2;
    render();
    EXPECT_EQ(editor.textCursor().position(), 1);
    // Changes made by render() must not come back as actions, or the state would be edited by its
    // own display.
    EXPECT_TRUE(actions.empty());
}

TEST_F(CodeEditorTest, ALongLineLeavesTheDocumentUncoloured) {
    std::string line = "[";
    while (line.size() <= long_line_limit) line += "{\"a\": 1},";
    line += "{}]";
    state = text_editor_with_text(line);
    render();
    EXPECT_TRUE(editor.colouring_suspended());
    // The highlighter's colours are kept as formats in each block's layout, so an empty list means
    // an uncoloured line.
    EXPECT_TRUE(editor.document()->firstBlock().layout()->formats().isEmpty());

    state = text_editor_with_text("{\"a\": 1}");
    render();
    EXPECT_FALSE(editor.colouring_suspended());
    EXPECT_FALSE(editor.document()->firstBlock().layout()->formats().isEmpty());

    // Pasting a long line turns colouring off as well.
    QGuiApplication::clipboard()->setText(QString::fromStdString(line));
    // The pasted text has no line break, so it makes the line too long wherever the cursor stands.
    editor.paste();
    EXPECT_TRUE(editor.colouring_suspended());
    EXPECT_EQ(state.text, editor.mirror());
}

TEST_F(CodeEditorTest, EditsInALargeTextArriveAsChangesAndKeepTheStateExact) {
    std::string text = "{\"name\": \"\u00e9t\u00e9\",\n";
    while (text.size() < 1'000'000) text += "  \"line\": [1, 2, 3],\n";
    text += "}";
    state = text_editor_with_text(text);
    render();
    editor.setFocus();
    actions.clear();
    // characterCount() includes the document's closing block separator, hence the minus one.
    const int length = editor.document()->characterCount() - 1;
    // After each step the state holds what the editor shows, and rendering it leaves the document alone.
    auto check = [&](const std::string& expected, const char* step) {
        EXPECT_EQ(state.text, expected) << step;
        EXPECT_EQ(editor.toPlainText().toStdString(), expected) << step;
        const int revision = editor.document()->revision();
        render();
        EXPECT_EQ(editor.document()->revision(), revision) << step;
    };

    // Typing in the middle.
    select(length / 2, length / 2);
    // Two accented letters precede the middle, so this byte offset is length / 2 + 2.
    const std::size_t middle = utf8_offset_of(text, static_cast<std::size_t>(length / 2));
    QTest::keyClicks(&editor, "ab");
    std::string expected = text;
    expected.insert(middle, "ab");
    check(expected, "typing");

    // A selection typed over, across the non-ASCII characters of the first line.
    select(9, 13);
    QTest::keyClicks(&editor, "x");
    // Positions 9 to 13 cover the opening quote and three letters, two of them accented: 4 units
    // but 1 + 2 + 1 + 2 = 6 bytes. The start is 9 in both counts, as only ASCII precedes it.
    expected.replace(9, 6, "x");
    check(expected, "typing over a selection");

    // A paste of several lines at the end.
    select(editor.document()->characterCount() - 1, editor.document()->characterCount() - 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("\n[\n  \u00fc\n]"));
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    const std::string pasted = expected + "\n[\n  \u00fc\n]";
    check(pasted, "paste");

    // Undo takes the paste back, and then the typing over the selection; redo brings that again.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    check(expected, "undo of the paste");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    // Built from the first text plus "ab": one undo must bring the overtyped selection back and
    // leave the earlier typing alone.
    std::string before_overtyping = text;
    before_overtyping.insert(middle, "ab");
    check(before_overtyping, "undo of the typing");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    check(expected, "redo");

    // No edit carried the whole text.
    for (const EditorAction& action : actions) {
        if (const auto* edit = std::get_if<editor_action::Edit>(&action)) {
            // The largest edit here, the paste, has 9 bytes, while one carrying the whole text
            // would have about a million.
            EXPECT_LT(edit->inserted.size() + edit->removed, 100u);
        }
    }
}

TEST_F(CodeEditorTest, InputMethodTextArrivesWhenCommitted) {
    state = text_editor_with_text("ab");
    render();
    editor.setFocus();
    select(1, 1);
    // Text still being composed is shown by the editor but is not part of its document, so the
    // state must not see it.
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QApplication::sendEvent(&editor, &composing);
    EXPECT_EQ(state.text, "ab");
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("\u4f60"));
    QApplication::sendEvent(&editor, &committed);
    EXPECT_EQ(state.text, "a\u4f60b");
    // One byte for "a" and three for the committed character.
    EXPECT_EQ(state.cursor, 4u);
    EXPECT_EQ(editor.mirror(), state.text);
}

TEST_F(CodeEditorTest, AnEditTheStateDidNotTakeIsUndoneOnScreen) {
    std::string kept = "fixed";
    CodeEditor refusing{[](EditorAction) {}};
    refusing.render(text_editor_with_text(kept), highlight::Language::Json, 0);
    refusing.setFocus();
    QTest::keyClicks(&refusing, "x");
    ASSERT_EQ(refusing.toPlainText(), QStringLiteral("xfixed"));
    // The text is the same as in the first render, so comparing it with the last one given would
    // find nothing to do; the "x" on screen has to be noticed.
    refusing.render(text_editor_with_text(kept), highlight::Language::Json, 0);
    EXPECT_EQ(refusing.toPlainText(), QStringLiteral("fixed"));
    EXPECT_EQ(refusing.mirror(), "fixed");
}

TEST_F(CodeEditorTest, AnotherEditorsContentOfTheSameLengthIsShown) {
    // Two tabs typed to texts of one length; this editor is then given the other tab's content, as a page is when
    // the tab before it closes.
    TextEditorContent other;
    CodeEditor other_editor{[&](EditorAction action) { apply_editor_action(other, std::move(action)); }};
    other_editor.render(other, highlight::Language::Json, 0);
    other_editor.setFocus();
    QTest::keyClicks(&other_editor, "bb");
    render();
    editor.setFocus();
    QTest::keyClicks(&editor, "aa");
    ASSERT_EQ(state.text, "aa");
    // Both texts are two bytes long and were typed in two keys, so neither length nor number of
    // edits tells them apart.
    state = other;
    render();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("bb"));
    EXPECT_EQ(editor.mirror(), "bb");
}

TEST_F(CodeEditorTest, ThemeAndLanguageColourTheText) {
    state = text_editor_with_text("{\"key\": 1}");
    editor.render(state, highlight::Language::Json, 4);
    EXPECT_EQ(editor.palette().color(QPalette::Base), qt_color(highlight::theme_at(4).background));
    // The literal colour pins which theme index 4 selects; the lookup above would still agree if
    // the list were reordered.
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(0xff, 0xff, 0xff));
    editor.render(state, highlight::Language::Text, 1);
    EXPECT_EQ(editor.palette().color(QPalette::Base), qt_color(highlight::theme_at(1).background));
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(0x3b, 0x32, 0x28));
}

}  // namespace
}  // namespace brimlet::gui::http_tab
