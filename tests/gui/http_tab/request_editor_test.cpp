/*
 * Drives the request half of an HTTP tab with clicks and keys and checks both directions of its
 * contract: render turns a state into widgets, and input on those widgets becomes messages
 * recorded in the fixture's Sent object. A message does not change the test's tab by itself, so a
 * test that needs the next state edits its own HttpRequestView, in place of the program's update
 * step, and renders again. Widgets are found by object name. Pointers kept from one render to the
 * next also serve to show that a widget was reused and not rebuilt.
 */
#include <QComboBox>
#include <QGlyphRun>
#include <QTextLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "gui/kit/glyphs.hpp"
#include "gui/real_input.hpp"
#include "tab_fixture.hpp"

namespace brimlet::gui::http_tab {
namespace {

using namespace testing;

// Whether the installed fonts draw every character of the text (glyph 0 is the empty box).
bool drawn(const QString& text, const QFont& font) {
    // Shaping the text in a layout, instead of asking the font about its characters, also takes in
    // glyphs that Qt's font fallback finds in another font.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Text that gave no glyph runs counts as not drawn; the loop below would otherwise leave the
    // answer at true.
    bool all = !layout.glyphRuns().isEmpty();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (quint32 glyph : run.glyphIndexes()) all = all && glyph != 0;
    }
    return all;
}

// The order of the members matters: a QApplication has to exist before the first widget, and sent
// is made before the view that gets its sender, so it is also destroyed after it.
struct RequestEditorTest : ::testing::Test {
    QApplication& app = application();
    Sent sent;
    HttpTabView view{sent.sender()};
    void SetUp() override { show_for_input(view); }
};

TEST_F(RequestEditorTest, NewTabShowsTheBodyPageAndSend) {
    HttpRequestView tab = new_http_tab(1);
    view.render(tab);
    auto* send = find<GlyphButton>(&view, "sendButton");
    EXPECT_EQ(send->label_text(), " Send");
    EXPECT_EQ(send->glyph_text(), QString(QChar(0xE156)));
    EXPECT_EQ(find<GlyphButton>(&view, "codeButton")->label_text(), " Code");
    EXPECT_EQ(find<QComboBox>(&view, "methodPicker")->currentText(), "GET");
    EXPECT_EQ(text_of(find<QLineEdit>(&view, "urlInput")), tab.document.url);
    EXPECT_EQ(find<QLineEdit>(&view, "urlInput")->placeholderText(), "URL or paste cURL command");
    auto* warning = view.findChild<QWidget*>(QStringLiteral("plaintextWarning"));
    // Both are fine for a tab that needs no warning: not built yet, or built and hidden.
    EXPECT_TRUE(warning == nullptr || warning->isHidden());
    EXPECT_EQ(find<QTabBar>(&view, "requestTabs")->currentIndex(), 0);
    EXPECT_EQ(find<QTabBar>(&view, "requestTabs")->tabText(3), "Authorization");
    EXPECT_EQ(find<QComboBox>(&view, "bodyModePicker")->currentText(), "Text");
    EXPECT_EQ(find<QComboBox>(&view, "bodyTypePicker")->currentText(), "JSON");
    auto* text_page = find<QWidget>(&view, "textBodyPage");
    // The pages share a stack, so its current widget tells which one is chosen.
    auto* stack = qobject_cast<QStackedWidget*>(text_page->parentWidget());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget(), text_page);
    // The code panel is not on screen (it is built the first time it opens).
    auto* code = view.findChild<QWidget*>(QStringLiteral("codePanel"));
    EXPECT_TRUE(code == nullptr || code->isHidden());
    // Filling the inputs and pickers makes Qt emit change signals. None of them may be passed on
    // as if the user had edited something.
    EXPECT_TRUE(sent.messages.empty());
}

// Start-up pays only for what is on screen: the other sub-tab pages, the code panel and the response's own widgets
// are built the first time they are shown, and then kept.
TEST_F(RequestEditorTest, HiddenPartsAreBuiltWhenFirstShown) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.headers.rows = {{"Accept", "text/plain", 0, false}};
    // The next free id stays above the ids in use, here 0, so that an added row can't share one.
    tab.document.headers.next_id = 1;
    view.render(tab);
    for (const char* name : {"headersTable", "paramsTable", "authTab", "codePanel", "searchBar", "responseEditor"}) {
        EXPECT_EQ(view.findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    }
    EXPECT_EQ(view.code_panel(), nullptr);
    EXPECT_TRUE(view.findChildren<QPushButton*>(QStringLiteral("lockButton")).isEmpty());

    tab.request_tab = RequestTab::Headers;
    tab.show_code = true;
    view.render(tab);
    auto* headers = find<QWidget>(&view, "headersTable");
    // One header row gives one lock button: the row was in the state before the page existed and
    // is filled in when the page is made.
    EXPECT_EQ(headers->findChildren<QPushButton*>(QStringLiteral("lockButton")).size(), 1);
    EXPECT_NE(view.code_panel(), nullptr);
    // Opening one sub-tab builds that page and leaves the other unopened ones alone.
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("paramsTable")), nullptr);

    tab.request_tab = RequestTab::Body;
    tab.show_code = false;
    view.render(tab);
    // The same pointer as before: leaving the page hides it, and coming back would find the same
    // widgets.
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("headersTable")), headers);
    EXPECT_TRUE(view.code_panel()->isHidden());

    // The body's rows pages too; rows added while another mode was shown are there when the page is made.
    tab.document.body.form_rows = {{"a", "1", 3, false}};
    // The mode is still Text here, so the new row is in the state while neither rows page gets
    // built.
    view.render(tab);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("multipartPage")), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("formPage")), nullptr);
    tab.document.body.body_mode = BodyMode::FormUrlEncoded;
    view.render(tab);
    auto* form_page = find<QWidget>(&view, "formPage");
    // isVisibleTo asks whether the page would be seen if the view were, which follows the stack's
    // choice without depending on the window.
    EXPECT_TRUE(form_page->isVisibleTo(&view));
    ASSERT_EQ(form_page->findChildren<QWidget*>(QStringLiteral("formRow")).size(), 1);
    EXPECT_EQ(text_of(find<QLineEdit>(form_page, "formKey")), "a");
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("multipartPage")), nullptr);
    tab.document.body.body_mode = BodyMode::Text;
    view.render(tab);
    EXPECT_TRUE(find<QWidget>(&view, "textBodyPage")->isVisibleTo(&view));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("formPage")), form_page);
}

TEST_F(RequestEditorTest, SendingShowsCancelAndKeepsTheInputsLive) {
    HttpRequestView tab = new_http_tab(1);
    tab.response_pane.status = request_status::Sending{};
    view.render(tab);
    auto* send = find<GlyphButton>(&view, "sendButton");
    EXPECT_EQ(send->label_text(), " Cancel");
    // One button serves both purposes: the status rendered last decides whether a click sends
    // Cancel or Send.
    ASSERT_TRUE(test::click(send));
    EXPECT_NE(sent.last<http_msg::Cancel>(), nullptr);

    auto* url = find<QLineEdit>(&view, "urlInput");
    EXPECT_TRUE(url->isEnabled());
    EXPECT_TRUE(find<QComboBox>(&view, "methodPicker")->isEnabled());
    // Return in the URL field asks for a send even while a request is running; just the button
    // changes its meaning.
    QTest::keyClick(url, Qt::Key_Return);
    EXPECT_NE(sent.last<http_msg::Send>(), nullptr);

    tab.response_pane.status = request_status::Done{};
    view.render(tab);
    ASSERT_TRUE(test::click(send));
    EXPECT_NE(sent.last<http_msg::Send>(), nullptr);
}

TEST_F(RequestEditorTest, UrlEditsCarryTheWholeText) {
    HttpRequestView tab = new_http_tab(1);
    // Emptied first, so that the typed characters make up the whole text.
    tab.document.url.clear();
    view.render(tab);
    auto* url = find<QLineEdit>(&view, "urlInput");
    QTest::keyClicks(url, "http://a");
    const auto* last = sent.last<document_msg::UrlChanged>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text, "http://a");
    EXPECT_EQ(sent.count<document_msg::UrlChanged>(), 8u);

    // A render of the same text leaves the input (and its cursor) alone.
    url->setCursorPosition(3);
    tab.document.url = "http://a";
    view.render(tab);
    // QLineEdit::setText moves the cursor to the end, which would be 8 here. Position 3 shows that
    // the render compared the texts and did not set it again.
    EXPECT_EQ(url->cursorPosition(), 3);
}

TEST_F(RequestEditorTest, MethodPickerKeepsACustomMethodOutOfTheList) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.method = "TRACE";
    view.render(tab);
    auto* picker = find<QComboBox>(&view, "methodPicker");
    // TRACE is not one of the seven entries and must not be added as an eighth. The picker has no
    // current entry instead and names the method in its placeholder, which a QComboBox shows while
    // its index is -1.
    EXPECT_EQ(picker->count(), 7);
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(picker->placeholderText(), "TRACE");
    // Drawn like a chosen entry, not greyed like a hint.
    EXPECT_EQ(picker->palette().color(QPalette::PlaceholderText), picker->palette().color(QPalette::ButtonText));
    ASSERT_TRUE(test::choose(picker, 1));
    ASSERT_NE(sent.last<document_msg::MethodSelected>(), nullptr);
    EXPECT_EQ(sent.last<document_msg::MethodSelected>()->text, "POST");
    tab.document.method = "POST";
    // Once the state holds a listed method, the picker shows it as an ordinary entry and the
    // placeholder is out of use.
    view.render(tab);
    EXPECT_EQ(picker->currentText(), "POST");
}

TEST_F(RequestEditorTest, PlaintextWarningFollowsUrlAndAuth) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.url = "http://example.com";
    tab.document.auth = auth::BearerToken{"secret"};
    view.render(tab);
    auto* warning = find<QWidget>(&view, "plaintextWarning");
    // isHidden tells whether the widget itself was hidden, so the answer doesn't hang on the
    // window being on screen.
    EXPECT_FALSE(warning->isHidden());
    // Built on first need, it still sits right below the URL bar.
    auto* column = qobject_cast<QBoxLayout*>(warning->parentWidget()->layout());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->indexOf(warning), column->indexOf(view.url_bar()) + 1);
    // The bearer token stays, so the change from http to https alone has to take the warning away.
    tab.document.url = "https://example.com";
    view.render(tab);
    EXPECT_TRUE(find<QWidget>(&view, "plaintextWarning")->isHidden());
}

TEST_F(RequestEditorTest, TabBarSelectsPagesAndSendsTheTab) {
    HttpRequestView tab = new_http_tab(1);
    view.render(tab);
    auto* tabs = find<QTabBar>(&view, "requestTabs");
    tabs->setCurrentIndex(1);  // as a click would
    ASSERT_NE(sent.last<http_msg::RequestTabSelected>(), nullptr);
    EXPECT_EQ(sent.last<http_msg::RequestTabSelected>()->tab, RequestTab::Headers);
    // The state decides: rendering the old tab puts the bar back without sending anything.
    const std::size_t before = sent.messages.size();
    // The bar went to 1 on its own while the state still holds the first tab. Moving it back to 0
    // emits the same change signal as a click, so the view has to keep that signal from becoming a
    // message.
    view.render(tab);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(sent.messages.size(), before);
    tab.request_tab = RequestTab::Settings;
    view.render(tab);
    // The position in the bar stands for the page: 1 is Headers, 3 is Authorization and 5 is
    // Settings.
    EXPECT_EQ(tabs->currentIndex(), 5);
    // The settings page lies in a box of its own, and that box is the stack's page, so the check
    // goes up two parents from the tab.
    auto* settings_box = find<QWidget>(&view, "settingsTab")->parentWidget();
    EXPECT_EQ(qobject_cast<QStackedWidget*>(settings_box->parentWidget())->currentWidget(), settings_box);
}

TEST_F(RequestEditorTest, MultipartRowsAreAddressedById) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.body.body_mode = BodyMode::Multipart;
    // Both rows have the same name, and their ids 4 and 7 differ from their positions 0 and 1. A
    // message that went by name or position would be caught.
    tab.document.body.multipart_rows = {{"file", "/tmp/a.bin", 4, MultipartKind::File}, {"file", "v", 7, MultipartKind::Text}};
    view.render(tab);
    const auto rows = view.findChildren<QWidget*>(QStringLiteral("multipartRow"));
    ASSERT_EQ(rows.size(), 2);
    auto* path = rows[0]->findChild<QLineEdit*>(QStringLiteral("multipartPath"));
    EXPECT_EQ(text_of(path), "/tmp/a.bin");
    EXPECT_EQ(path->placeholderText(), "File path");
    // A row holds the inputs for both kinds, and its kind decides which of them is hidden.
    EXPECT_TRUE(rows[0]->findChild<QLineEdit*>(QStringLiteral("multipartValue"))->isHidden());
    auto* browse = rows[0]->findChild<GlyphButton*>(QStringLiteral("browseButton"));
    EXPECT_EQ(browse->label_text(), " Browse");
    ASSERT_TRUE(test::click(browse));
    ASSERT_NE(sent.last<http_msg::BrowseMultipartFile>(), nullptr);
    EXPECT_EQ(sent.last<http_msg::BrowseMultipartFile>()->id, 4u);

    // Hiding a parent doesn't mark its children as hidden, so for the text row the box around the
    // path input is asked.
    EXPECT_TRUE(rows[1]->findChild<QWidget*>(QStringLiteral("multipartPath"))->parentWidget()->isHidden());
    // A click on remove just sends the id. Both rows are still there for the input below, until a
    // render comes without them.
    ASSERT_TRUE(test::click(rows[1]->findChild<GlyphButton*>(QStringLiteral("removeFieldButton"))));
    EXPECT_EQ(sent.last<body_msg::RemoveMultipartField>()->id, 7u);
    ASSERT_TRUE(test::click(rows[0]->findChild<GlyphButton*>(QStringLiteral("removeFieldButton"))));
    EXPECT_EQ(sent.last<body_msg::RemoveMultipartField>()->id, 4u);
    QTest::keyClicks(rows[1]->findChild<QLineEdit*>(QStringLiteral("multipartName")), "x");
    EXPECT_EQ(sent.last<body_msg::MultipartNameChanged>()->id, 7u);
    // The field held "file", so one key typed at its end gives "filex".
    EXPECT_EQ(sent.last<body_msg::MultipartNameChanged>()->text, "filex");
    // Entry 1 of the kind picker is File; this row was Text until now.
    ASSERT_TRUE(test::choose(rows[1]->findChild<QComboBox*>(QStringLiteral("multipartKind")), 1));
    EXPECT_EQ(sent.last<body_msg::MultipartKindSelected>()->kind, MultipartKind::File);

    // Same ids: the row widgets stay; other ids: they are made anew.
    tab.document.body.multipart_rows[1].kind = MultipartKind::File;
    view.render(tab);
    // Comparing the two lists of pointers checks that the same widgets are there in the same
    // order. Only the kind changed, so the row was updated in place.
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("multipartRow")), rows);
    EXPECT_FALSE(rows[1]->findChild<QWidget*>(QStringLiteral("multipartPath"))->parentWidget()->isHidden());
    tab.document.body.multipart_rows.pop_back();
    view.render(tab);
    // Counted with no event processing since the render, so the old row widgets have to leave the
    // page within render itself; a deferred delete alone would still let them be found. The
    // pointers in rows are not to be used after this.
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("multipartRow")).size(), 1);

    // The form page has a button of the same name, so the search is kept to the multipart page.
    ASSERT_TRUE(test::click(find<GlyphButton>(find<QWidget>(&view, "multipartPage"), "addFieldButton")));
    EXPECT_NE(sent.last<body_msg::AddMultipartField>(), nullptr);
}

TEST_F(RequestEditorTest, FormRowsAndAnEmptyList) {
    HttpRequestView tab = new_http_tab(1);
    tab.document.body.body_mode = BodyMode::FormUrlEncoded;
    tab.document.body.form_rows = {{"a", "1", 3, false}};
    view.render(tab);
    auto rows = view.findChildren<QWidget*>(QStringLiteral("formRow"));
    ASSERT_EQ(rows.size(), 1);
    QTest::keyClicks(rows[0]->findChild<QLineEdit*>(QStringLiteral("formValue")), "2");
    EXPECT_EQ(sent.last<body_msg::FormValueChanged>()->id, 3u);
    // The value was "1", so typing "2" gives "12", sent with the row's id 3 and not its position
    // 0.
    EXPECT_EQ(sent.last<body_msg::FormValueChanged>()->text, "12");
    tab.document.body.form_rows.clear();
    view.render(tab);
    EXPECT_TRUE(view.findChildren<QWidget*>(QStringLiteral("formRow")).isEmpty());
    // With no rows left, the page still has to offer a way to add the first field.
    auto* add = find<GlyphButton>(find<QWidget>(&view, "formPage"), "addFieldButton");
    EXPECT_EQ(add->label_text(), " Add Field");
    ASSERT_TRUE(test::click(add));
    EXPECT_NE(sent.last<body_msg::AddFormField>(), nullptr);
}

TEST_F(RequestEditorTest, KeyValueLinesStayWhileIdsStay) {
    HttpRequestView tab = new_http_tab(1);
    tab.request_tab = RequestTab::Headers;
    tab.document.headers.rows = {{"Accept", "text/plain", 0, false}, {"Token", "abc", 1, true}};
    tab.document.headers.next_id = 2;
    view.render(tab);
    auto* table = find<QWidget>(&view, "headersTable");
    auto keys = table->findChildren<QLineEdit*>(QStringLiteral("keyInput"));
    auto values = table->findChildren<QLineEdit*>(QStringLiteral("valueInput"));
    ASSERT_EQ(keys.size(), 2);
    // Eight bullets stand for the three letters of "abc", so the mask doesn't give away the length
    // of the value.
    EXPECT_EQ(text_of(values[1]), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    // Typing here would edit the bullets and not the secret behind them, so the input takes no
    // changes while the row is locked.
    EXPECT_TRUE(values[1]->isReadOnly());
    // The icon font's closed padlock on the secret row, its open one on the other, drawn as the form tables'
    // x is; the secret one is on.
    const auto locks = table->findChildren<GlyphButton*>(QStringLiteral("lockButton"));
    EXPECT_EQ(locks[1]->glyph_text(), glyph_text("lock"));
    EXPECT_EQ(locks[0]->glyph_text(), glyph_text("lock-open"));
    EXPECT_TRUE(locks[1]->isChecked());
    EXPECT_FALSE(locks[0]->isChecked());
    // The comparisons above hold even if the font lacks the code point and paints an empty box, so
    // the glyphs are shaped as well.
    for (GlyphButton* lock : locks) EXPECT_TRUE(drawn(lock->glyph_text(), glyph_font(16)));
    const auto removes = table->findChildren<GlyphButton*>(QStringLiteral("removeButton"));
    ASSERT_EQ(removes.size(), 2);
    EXPECT_EQ(removes[0]->glyph_text(), glyph_text("x"));
    EXPECT_EQ(removes[0]->toolTip(), "Remove Row");
    EXPECT_EQ(table->findChild<QPushButton*>(QStringLiteral("addRowButton"))->text(), "Add Header");

    QTest::keyClicks(keys[0], "-X");
    ASSERT_NE(sent.last<document_msg::HeadersTable>(), nullptr);
    // The message has two layers: HeadersTable names the table, and the variant inside it says
    // what happened to which row. std::get throws if it holds another kind. The reference points
    // into the recorded message, so it is read before more input is sent.
    const auto& changed = std::get<kv_msg::KeyChanged>(sent.last<document_msg::HeadersTable>()->message);
    EXPECT_EQ(changed.id, 0u);
    EXPECT_EQ(changed.text, "Accept-X");
    // The edit is put into the state by hand. The key is new but id 0 is not, so the line keeps
    // its widgets, and with them the focus and cursor of someone still typing.
    tab.document.headers.rows[0].key = "Accept-X";
    view.render(tab);
    EXPECT_EQ(table->findChildren<QLineEdit*>(QStringLiteral("keyInput")), keys);

    ASSERT_TRUE(test::click(table->findChildren<QPushButton*>(QStringLiteral("removeButton"))[1]));
    EXPECT_EQ(std::get<kv_msg::RemoveRow>(sent.last<document_msg::HeadersTable>()->message).id, 1u);
    // The Params page is built when its sub-tab is shown.
    tab.request_tab = RequestTab::Params;
    view.render(tab);
    ASSERT_TRUE(test::click(find<QPushButton>(find<QWidget>(&view, "paramsTable"), "addRowButton")));
    EXPECT_TRUE(std::holds_alternative<kv_msg::AddRow>(sent.last<document_msg::ParamsTable>()->message));
}

TEST_F(RequestEditorTest, ScriptsPageShowsTheChosenEditor) {
    HttpRequestView tab = new_http_tab(1);
    tab.request_tab = RequestTab::Scripts;
    tab.document.scripts.pre_request_editor = text_editor_with_text("[]");
    tab.document.scripts.post_response_editor = text_editor_with_text("[{\"assert_status\": 200}]");
    view.render(tab);
    auto* pre = find<QPushButton>(&view, "preRequestButton");
    auto* post = find<QPushButton>(&view, "postResponseButton");
    // The dynamic property "primary" marks the button of the chosen script; a new tab starts with
    // the pre-request one.
    EXPECT_TRUE(pre->property("primary").toBool());
    EXPECT_FALSE(post->property("primary").toBool());
    auto* post_editor = find<CodeEditor>(&view, "postResponseEditor");
    // The editor that isn't chosen is filled by the render too, so its text is ready when the user
    // switches.
    EXPECT_EQ(post_editor->toPlainText(), "[{\"assert_status\": 200}]");
    ASSERT_TRUE(test::click(post));
    EXPECT_EQ(sent.last<http_msg::ScriptTabSelected>()->tab, ScriptTab::PostResponse);
    tab.script_tab = ScriptTab::PostResponse;
    // The tab named in the message is put into the state by hand, and this render then moves the
    // mark and the page together.
    view.render(tab);
    EXPECT_TRUE(post->property("primary").toBool());
    auto* stack = qobject_cast<QStackedWidget*>(post_editor->parentWidget());
    EXPECT_EQ(stack->currentWidget(), post_editor);
}

TEST_F(RequestEditorTest, CodePanelShowsTheSnippetAndTakesNoInput) {
    HttpRequestView tab = new_http_tab(1);
    tab.show_code = true;
    tab.snippet_language = SnippetLanguage::Python;
    tab.snippet_editor = text_editor_with_text("import requests\n");
    view.render(tab);
    auto* panel = find<QWidget>(&view, "codePanel");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(find<QComboBox>(panel, "snippetLanguagePicker")->currentText(), "Python");
    auto* snippet = find<CodeEditor>(panel, "snippetEditor");
    EXPECT_EQ(snippet->toPlainText(), "import requests\n");
    // NoTextInteraction rules out selecting as well as typing, so the text is taken out with the
    // copy button.
    EXPECT_EQ(snippet->textInteractionFlags(), Qt::NoTextInteraction);
    QTest::keyClicks(snippet, "zzz");
    EXPECT_EQ(snippet->toPlainText(), "import requests\n");
    // Checked before the first click: neither the render nor keys pressed in the snippet may send
    // anything.
    EXPECT_TRUE(sent.messages.empty());

    // Closing just sends HideCode. The panel stays usable for the clicks below until a render with
    // show_code off hides it.
    ASSERT_TRUE(test::click(find<GlyphButton>(panel, "closeCodeButton")));
    EXPECT_NE(sent.last<http_msg::HideCode>(), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(panel, "copySnippetButton")));
    EXPECT_NE(sent.last<http_msg::CopySnippet>(), nullptr);
    ASSERT_TRUE(test::click(find<GlyphButton>(&view, "codeButton")));
    EXPECT_NE(sent.last<http_msg::ShowCode>(), nullptr);
    ASSERT_TRUE(test::choose(find<QComboBox>(panel, "snippetLanguagePicker"), 3));
    // Entry 3 of the language picker is Rust.
    EXPECT_EQ(sent.last<http_msg::SnippetLanguageSelected>()->language, SnippetLanguage::Rust);

    tab.show_code = false;
    view.render(tab);
    // The panel is hidden and not deleted, so the pointer from the first render still holds.
    EXPECT_TRUE(panel->isHidden());
}

}  // namespace
}  // namespace brimlet::gui::http_tab
