/*
 * Shows the query editor with a list of name suggestions under it and a context menu on request.
 * render() brings the view's state in, while edits, chosen suggestions and menu actions go out
 * through `send_` as messages. The page changes neither the query nor the suggestions itself; it
 * keeps a copy of the suggestions last shown just to tell whether the rows must be rebuilt.
 */
#include "gui/graphql_tab/query_page.hpp"
#include "gui/kit/retire.hpp"

#include <QPushButton>

#include "gui/kit/glyphs.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/menu_icon.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/styles.hpp"
#include "ui/views/graphql_view/graphql_tab_view_model.hpp"

namespace brimlet::gui::graphql_tab {

QueryPage::QueryPage(SendGraphQL send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      editor_(new CodeEditor([this](EditorAction action) { send_(graphql_msg::QueryEditorAction{std::move(action)}); },
                             this)),
      suggestions_box_(new QWidget(this)),
      suggestions_scroll_(new QScrollArea(suggestions_box_)) {
    setObjectName(QStringLiteral("graphqlQueryPage"));
    editor_->setObjectName(QStringLiteral("graphqlQueryEditor"));
    editor_->setAccessibleName(QStringLiteral("Query"));
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // Built anew for each request and deleted when it closes; as children of the page, closed
        // menus would otherwise pile up until the page goes.
        QMenu* menu = build_menu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(editor_->mapToGlobal(position));
    });

    suggestions_box_->setObjectName(QStringLiteral("graphqlSuggestions"));
    suggestions_box_->setAttribute(Qt::WA_StyledBackground);
    suggestions_box_->setStyleSheet(dropdown_style(QStringLiteral("#graphqlSuggestions")));
    suggestions_scroll_->setWidgetResizable(true);
    suggestions_scroll_->setFrameShape(QFrame::NoFrame);
    // A click on a suggestion must not hand the keyboard to the list around it: typing goes on in the editor.
    suggestions_scroll_->setFocusPolicy(Qt::NoFocus);
    suggestions_scroll_->setMaximumHeight(150);
    // The box's own dark colour shows through in both themes.
    suggestions_scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    suggestions_scroll_->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(suggestions_scroll_);
    list->setObjectName(QStringLiteral("graphqlSuggestionList"));
    list->setStyleSheet(QStringLiteral("#graphqlSuggestionList { background: transparent; }"));
    // The list's layout stays for the life of the page; render() swaps the buttons in it.
    suggestion_rows_ = column(list, gap::none);
    suggestions_scroll_->setWidget(list);
    column(suggestions_box_, gap::none, {suggestions_scroll_}, margin::dropdown);
    suggestions_box_->hide();

    // The editor takes the height left over, so it shrinks when the suggestions appear and grows
    // back when they go.
    column(this, gap::none, {{editor_, 1}, suggestions_box_});
}

void QueryPage::render(const GraphQLView& view) {
    editor_->render(view.query_editor, highlight::Language::GraphQL, static_cast<std::size_t>(view.highlight_theme));
    show_visible(suggestions_box_, !view.suggestions.empty());
    // Rebuilding on each render would replace a button between the press and the release of the
    // mouse, and the click would be lost. Visibility is set before this return, so it is right in
    // either case.
    if (view.suggestions == suggestions_shown_) return;
    retire_layout_items(suggestion_rows_);
    int wanted = 0;
    for (const std::string& suggestion : view.suggestions) {
        auto* button = new QPushButton(label_text(suggestion));
        button->setObjectName(QStringLiteral("suggestionButton"));
        button->setFlat(true);
        // The editor keeps the keyboard: typing goes on after the applied name.
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { font-size: 12px; padding: 5px 10px; text-align: left; "
                                             "color: #e6e6e6; }"));
        // The name is captured by value, since the button outlives this loop and the view it came
        // from.
        connect(button, &QPushButton::clicked, this, [this, suggestion] {
            send_(graphql_msg::ApplySuggestion{suggestion});
            editor_->setFocus(Qt::OtherFocusReason);
        });
        suggestion_rows_->addWidget(button);
        // Three rows of 28 pixels make the list 84 high; ten add up to 280, which is cut to 150
        // and scrolls.
        wanted += button->sizeHint().height();
    }
    suggestions_shown_ = view.suggestions;
    refit_scroll_area(suggestion_rows_->parentWidget());
    // From the buttons themselves: added to a shown list, they are shown only on the next turn of the event loop,
    // and until then the layout counts them as nothing.
    suggestions_scroll_->setFixedHeight(std::min(wanted, 150));
}

QMenu* QueryPage::build_menu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("graphqlQueryMenu"));
    for (const QueryMenuItem& item : query_context_menu()) {
        // The icon takes the palette's text colour at this moment, so a menu opened after a theme
        // change matches the new theme.
        QAction* action = menu->addAction(menu_icon(item.content.glyph, palette().color(QPalette::Text)),
                                          to_qt(item.content.label));
        // Copied for the connection, which fires after the loop's item is gone.
        GraphQLMessage message = item.message;
        connect(action, &QAction::triggered, this, [this, message] { send_(message); });
    }
    return menu;
}

}  // namespace brimlet::gui::graphql_tab
