#include "gui/graphql_tab/graphql_tab_view.hpp"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>

#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/split_line.hpp"
#include "gui/kit/styles.hpp"
#include "gui/kit/warning_box.hpp"
#include "ui/views/graphql_view/graphql_tab_view_model.hpp"

namespace brimlet::gui::graphql_tab {

namespace {

// Asks whether an opened request may replace the edited one: the question and its two answers, in a warning box.
QWidget* make_open_question(const SendGraphQL& send, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("graphqlOpenQuestion"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(warning_banner_style(QStringLiteral("#graphqlOpenQuestion")));
    QLabel* text = make_label(to_qt(graphql_open_question), 12, box);
    text->setObjectName(QStringLiteral("graphqlOpenQuestionText"));
    text->setWordWrap(true);
    auto* replace = new QPushButton(to_qt(graphql_open_replace), box);
    replace->setObjectName(QStringLiteral("graphqlOpenReplaceButton"));
    auto* keep = new QPushButton(to_qt(graphql_open_keep), box);
    keep->setObjectName(QStringLiteral("graphqlOpenKeepButton"));
    for (QPushButton* button : {replace, keep}) {
        button->setStyleSheet(default_button_style());
        // A click leaves the keyboard where it was; Tab still reaches the answers.
        button->setFocusPolicy(Qt::TabFocus);
    }
    QObject::connect(replace, &QPushButton::clicked, box, [send] { send(graphql_msg::ConfirmOpen{}); });
    QObject::connect(keep, &QPushButton::clicked, box, [send] { send(graphql_msg::CancelOpen{}); });
    row(box, gap::regular, {LayoutItem(text, 1, Qt::AlignVCenter), replace, keep}, margin::box);
    box->hide();
    return box;
}

}  // namespace

GraphQLTabView::GraphQLTabView(SendGraphQL send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      top_bar_(new TopBar(send_, this)),
      open_question_(make_open_question(send_, this)),
      warning_(make_plaintext_warning(this)),
      operation_(new QLineEdit(this)),
      validation_(make_label(QString(), 12, this)),
      operation_label_(make_label(QString(), 12, this)),
      request_tabs_(new QTabBar(this)),
      request_pages_(new QStackedWidget(this)),
      query_(new QueryPage(send_, request_pages_)),
      variables_(
          new CodeEditor([this](EditorAction action) { send_(graphql_msg::VariablesEditorAction{std::move(action)}); },
                         request_pages_)),
      headers_(new KeyValueTableWidget(
          [this](KeyValueMessage message) { send_(graphql_msg::HeadersTable{std::move(message)}); })),
      auth_(new AuthPage(
          [this](AuthMessage message) { std::visit([this](auto& edit) { send_(std::move(edit)); }, message); },
          // The GraphQL tab has no OAuth 2.0 form, so no flow buttons.
          [](AuthAction) {}, request_pages_)),
      explorer_(new SchemaExplorer(send_, request_pages_)),
      split_(make_split_line(Qt::Vertical, 10, this)),
      response_(new ResponseArea(
          [this](ResponseAreaMessage message) {
              if (auto own = graphql_response_message(message)) send_(std::move(*own));
          },
          ResponseAreaParts{{graphql_response_tabs.begin(), graphql_response_tabs.end()},
                            [this] { send_(graphql_msg::CopyResponseHeaders{}); },
                            [this] { send_(graphql_msg::CopyNotice{}); }},
          this)) {
    setObjectName(QStringLiteral("graphqlTabView"));
    operation_->setObjectName(QStringLiteral("graphqlOperationInput"));
    validation_->setObjectName(QStringLiteral("graphqlValidation"));
    operation_label_->setObjectName(QStringLiteral("graphqlOperationLabel"));
    request_tabs_->setObjectName(QStringLiteral("graphqlRequestTabs"));
    request_pages_->setObjectName(QStringLiteral("graphqlRequestPages"));
    variables_->setObjectName(QStringLiteral("graphqlVariablesEditor"));
    variables_->setAccessibleName(QStringLiteral("Variables"));
    headers_->setObjectName(QStringLiteral("graphqlHeadersTable"));
    auth_->setObjectName(QStringLiteral("graphqlAuthPage"));
    response_->setObjectName(QStringLiteral("graphqlResponse"));
    colour_plaintext_warning(warning_, palette());

    // The request and the response share the height; the line between them moves, and each kind of request page
    // (the schema explorer, the others) keeps where the user left it for the rest of the run.
    QWidget* request = build_request();
    split_->setObjectName(QStringLiteral("graphqlSplit"));
    response_->setMinimumHeight(100);
    split_->addWidget(request);
    split_->addWidget(response_);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    column(this, gap::none, {top_bar_, open_question_, warning_, build_operation_row(), {split_, 1}}, margin::page);
    connect(split_, &QSplitter::splitterMoved, this, [this] { remember_split(); });
    // Either answer goes back to the query, wherever the keyboard was when the question came (often the sidebar).
    for (auto* answer : open_question_->findChildren<QPushButton*>())
        connect(answer, &QPushButton::clicked, this, [this] { query_->editor()->setFocus(Qt::OtherFocusReason); });
}

// The operation's name, whether the query is valid, and which operation runs.
QHBoxLayout* GraphQLTabView::build_operation_row() {
    operation_->setPlaceholderText(to_qt(graphql_operation_placeholder));
    operation_->setFixedWidth(200);
    operation_->setTextMargins(4, 4, 4, 4);
    show_style(operation_label_, 12, view_colors::grey);
    connect(operation_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(graphql_msg::OperationNameChanged{from_qt(text)}); });
    return row(nullptr, gap::loose,
               {{operation_, 0, Qt::AlignVCenter}, {validation_, 0, Qt::AlignVCenter},
                {operation_label_, 0, Qt::AlignVCenter}, stretch()},
               margin::page);
}

// The request's tabs over their pages: the query, the variables, the headers, the authorization, the schema.
QWidget* GraphQLTabView::build_request() {
    request_tabs_->setExpanding(false);
    for (GraphQLRequestTab tab : all_graphql_request_tabs) request_tabs_->addTab(to_qt(graphql_request_tab_label(tab)));
    connect(request_tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (auto tab = choice_at(all_graphql_request_tabs, index)) send_(graphql_msg::RequestTabSelected{*tab});
    });
    auto* headers_scroll = new QScrollArea(request_pages_);
    headers_scroll->setWidgetResizable(true);
    headers_scroll->setFrameShape(QFrame::NoFrame);
    headers_scroll->setWidget(headers_);
    // In GraphQLRequestTab order.
    request_pages_->addWidget(query_);
    request_pages_->addWidget(variables_);
    request_pages_->addWidget(headers_scroll);
    request_pages_->addWidget(auth_);
    request_pages_->addWidget(explorer_);
    auto* request = new QWidget(this);
    request->setObjectName(QStringLiteral("graphqlRequest"));
    request->setMinimumHeight(120);
    column(request, gap::none, {request_tabs_, {request_pages_, 1}});
    return request;
}

// The request area's height for the page shown: where the user last left it for that kind of page, or else 250
// for the editors and three quarters of the room for the schema explorer, whose lists want the height.
void GraphQLTabView::place_split() {
    // The splitter's own height: its children may not have been laid out yet.
    const int room = split_->height() - split_->handleWidth();
    if (room <= 0) return;
    const std::optional<int> remembered = remembered_request_height_[schema_shown_ ? 1 : 0];
    const int request = remembered ? *remembered : schema_shown_ ? std::max(250, room * 3 / 4) : 250;
    const int shown = std::max(0, std::min(request, room - response_->minimumHeight()));
    split_->setSizes({shown, room - shown});
}

void GraphQLTabView::remember_split() { remembered_request_height_[schema_shown_ ? 1 : 0] = split_->sizes().value(0); }

void GraphQLTabView::keyPressEvent(QKeyEvent* event) {
    // Escape, unused by the field that has the keyboard: the open question is answered "Keep Editing", or else the
    // suggestions close.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (open_question_->isVisible()) {
            send_(graphql_msg::CancelOpen{});
            return;
        }
        if (query_->shows_suggestions()) {
            send_(graphql_msg::DismissSuggestions{});
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void GraphQLTabView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Until the user moves the line, it follows the defaults as the window's height changes.
    if (!remembered_request_height_[schema_shown_ ? 1 : 0]) place_split();
}

void GraphQLTabView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) colour_plaintext_warning(warning_, palette());
}

void GraphQLTabView::render(const GraphQLView& view) {
    // A box that goes while it holds the keyboard hands it to the query editor: otherwise Qt passes it on to the
    // next field, the operation name, whose whole text the next key would replace.
    const QWidget* focus = QApplication::focusWidget();
    const bool save_menu_closes = graphql_save_menu(view).empty() && top_bar_->holds_save_focus(focus);
    const bool question_closes = !view.pending_open && open_question_->isAncestorOf(focus);
    if (save_menu_closes || question_closes) query_->editor()->setFocus(Qt::OtherFocusReason);
    top_bar_->render(view);
    show_visible(open_question_, view.pending_open.has_value());
    show_visible(warning_, shows_graphql_credentials_warning(view));
    show_text(operation_, to_qt(view.operation_name));
    const std::optional<LabelText> validation = validation_indicator(view);
    show_visible(validation_, validation.has_value());
    if (validation) {
        show_text(validation_, to_qt(validation->text));
        show_style(validation_, 12, validation->color);
    }
    const std::optional<std::string> operation = operation_label(view);
    show_visible(operation_label_, operation.has_value());
    if (operation) show_text(operation_label_, to_qt(*operation));

    const int tab = static_cast<int>(view.request_tab);
    if (request_tabs_->currentIndex() != tab) {
        QSignalBlocker quiet(request_tabs_);
        request_tabs_->setCurrentIndex(tab);
    }
    if (request_pages_->currentIndex() != tab) request_pages_->setCurrentIndex(tab);
    if (const bool schema = view.request_tab == GraphQLRequestTab::Schema; schema != schema_shown_) {
        schema_shown_ = schema;
        place_split();
    }
    // Only the page on screen is brought up to date; it is rendered again before it is shown.
    const std::size_t theme = static_cast<std::size_t>(view.highlight_theme);
    switch (view.request_tab) {
        case GraphQLRequestTab::Query: query_->render(view); break;
        case GraphQLRequestTab::Variables: variables_->render(view.variables_editor, highlight::Language::Json, theme); break;
        case GraphQLRequestTab::Headers: headers_->render(view.headers); break;
        case GraphQLRequestTab::Authorization: auth_->render(graphql_auth_form_model(view.auth)); break;
        case GraphQLRequestTab::Schema: explorer_->render(view); break;
    }
    response_->render(view.response_pane, graphql_status_row(view), graphql_response_content(view),
                      highlight::Language::Json, view.highlight_theme);
}

}  // namespace brimlet::gui::graphql_tab
