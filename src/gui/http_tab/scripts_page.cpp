/*
 * Offers two script editors, one visible at a time, with a pair of buttons to choose between them.
 * A button click only reports the choice; the highlighted button and the visible editor both
 * follow from the next render. Edits leave the same way, as messages tagged with the script they
 * belong to.
 */
#include "gui/http_tab/scripts_page.hpp"

#include <QLabel>

#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

void show_primary(QPushButton* button, bool primary) {
    const QString sheet = primary ? primary_button_style() : default_button_style();
    // Setting a style sheet makes Qt restyle the widget even if the text is the same, so it is
    // done only on a real change.
    if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
    // A property never set reads as false, so a button that was never primary is left without one.
    if (button->property("primary").toBool() != primary) button->setProperty("primary", primary);
}

ScriptsPage::ScriptsPage(SendMessage send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      pre_request_(new QPushButton(to_qt(script_tab_label(ScriptTab::PreRequest)), this)),
      post_response_(new QPushButton(to_qt(script_tab_label(ScriptTab::PostResponse)), this)),
      editors_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("scriptsPage"));
    pre_request_->setObjectName(QStringLiteral("preRequestButton"));
    post_response_->setObjectName(QStringLiteral("postResponseButton"));
    // Both editors report the same action type; the message wrapped around it says which script
    // was edited.
    pre_request_editor_ = new CodeEditor(
        [this](EditorAction action) { send_(scripts_msg::PreRequestEditorAction{std::move(action)}); }, this);
    post_response_editor_ = new CodeEditor(
        [this](EditorAction action) { send_(scripts_msg::PostResponseEditorAction{std::move(action)}); }, this);
    pre_request_editor_->setObjectName(QStringLiteral("preRequestEditor"));
    post_response_editor_->setObjectName(QStringLiteral("postResponseEditor"));
    pre_request_editor_->setAccessibleName(QStringLiteral("Pre-request Script"));
    post_response_editor_->setAccessibleName(QStringLiteral("Post-response Script"));
    // The first widget added is the one a stack shows, so the pre-request editor is visible until
    // a render chooses otherwise.
    editors_->addWidget(pre_request_editor_);
    editors_->addWidget(post_response_editor_);

    QLabel* title = make_label(QStringLiteral("Scripts"), 16, this);
    QLabel* help = make_wrapped_label(to_qt(scripts_help_text), 11, this);
    show_style(help, 11, view_colors::grey);
    // The button row has no widget of its own: it is created without a parent and nested in the
    // column. The stretch after the buttons keeps them at the left, and the editors take the
    // remaining height.
    column(this, gap::regular,
           {title, help, row(nullptr, gap::snug, {pre_request_, post_response_, stretch()}), {editors_, 1}});

    connect(pre_request_, &QPushButton::clicked, this,
            [this] { send_(http_msg::ScriptTabSelected{ScriptTab::PreRequest}); });
    connect(post_response_, &QPushButton::clicked, this,
            [this] { send_(http_msg::ScriptTabSelected{ScriptTab::PostResponse}); });
}

void ScriptsPage::render(const DocumentScripts& scripts, ScriptTab script_tab, HighlightTheme theme) {
    // Both buttons are set on each render, so the one that loses the choice also loses its
    // highlight.
    show_primary(pre_request_, script_button_is_primary(script_tab, ScriptTab::PreRequest));
    show_primary(post_response_, script_button_is_primary(script_tab, ScriptTab::PostResponse));
    const auto theme_index = static_cast<std::size_t>(theme);
    // Both editors get their text, the hidden one too, so switching scripts never reveals an old
    // version.
    pre_request_editor_->render(scripts.pre_request_editor, highlight::Language::Json, theme_index);
    post_response_editor_->render(scripts.post_response_editor, highlight::Language::Json, theme_index);
    QWidget* shown = script_tab == ScriptTab::PreRequest ? static_cast<QWidget*>(pre_request_editor_)
                                                         : static_cast<QWidget*>(post_response_editor_);
    // The stack is addressed by widget rather than by index, so the order in which the editors
    // were added does not matter here.
    if (editors_->currentWidget() != shown) editors_->setCurrentWidget(shown);
}

}  // namespace brimlet::gui::http_tab
