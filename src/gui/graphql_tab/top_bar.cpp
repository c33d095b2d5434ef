#include "gui/graphql_tab/top_bar.hpp"

#include <algorithm>

#include <QBoxLayout>
#include <QGuiApplication>

#include "gui/flow_layout.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"

namespace brimlet::gui::graphql_tab {

TopBar::TopBar(SendGraphQL send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      endpoint_(new QLineEdit(this)),
      timeout_(new QLineEdit(this)),
      theme_(choice_picker(this, this, QStringLiteral("graphqlThemePicker"), QStringLiteral("Highlight Theme"),
                           graphql_highlight_themes, highlight_theme_name,
                           [this](HighlightTheme theme) { send_(graphql_msg::HighlightThemeSelected{theme}); })),
      save_menu_(new QWidget(parent ? parent : this)) {
    setObjectName(QStringLiteral("graphqlTopBar"));
    endpoint_->setObjectName(QStringLiteral("graphqlEndpointInput"));
    timeout_->setObjectName(QStringLiteral("graphqlTimeoutInput"));
    endpoint_->setPlaceholderText(to_qt(graphql_endpoint_placeholder));
    endpoint_->setTextMargins(6, 6, 6, 6);
    timeout_->setPlaceholderText(to_qt(graphql_timeout_placeholder));
    timeout_->setFixedWidth(60);
    // Its placeholder goes once a number is in it; the tooltip and the name still say what the number is.
    timeout_->setToolTip(QStringLiteral("Timeout (seconds)"));
    timeout_->setAccessibleName(QStringLiteral("Timeout (seconds)"));

    QLabel* post = make_label(QStringLiteral("POST"), 14, this);
    post->setObjectName(QStringLiteral("graphqlPostLabel"));
    show_style(post, 14, graphql_colors::post_label);

    // The fields, then the buttons: on one line, or, where the width would cut the buttons (beside the side
    // panels), the buttons on a second line (see resizeEvent).
    QHBoxLayout* fields = row(nullptr, gap::loose,
                              {{post, 0, Qt::AlignVCenter}, {endpoint_, 1, Qt::AlignVCenter},
                               {timeout_, 0, Qt::AlignVCenter}, {theme_, 0, Qt::AlignVCenter}});
    row(this, gap::loose, {{fields, 1}, {build_buttons(), 0}}, margin::page);
    build_save_menu();

    connect(endpoint_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(graphql_msg::EndpointChanged{from_qt(text)}); });
    // Enter in the endpoint sends, as Enter in the HTTP URL does; Ctrl+Enter is the window's and would send twice.
    connect(endpoint_, &QLineEdit::returnPressed, this, [this] {
        if (!QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) send_(graphql_msg::Send{});
    });
    connect(timeout_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(settings_msg::TimeoutChanged{from_qt(text)}); });
}

// Send, Introspect, Prettify and Save. On their own line they wrap too, where even that line is narrower than all
// four.
QWidget* TopBar::build_buttons() {
    auto* button_box = new QWidget(this);
    button_box->setObjectName(QStringLiteral("graphqlTopBarButtons"));
    auto* button_row = new FlowLayout(button_box, gap::loose);
    button_row->setContentsMargins(margin::none);
    static const std::array<const char*, 4> names = {"graphqlSendButton", "graphqlIntrospectButton",
                                                      "graphqlPrettifyButton", "graphqlSaveButton"};
    const std::vector<TopBarButton> buttons = graphql_top_bar_buttons(GraphQLView{});
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* button = new GlyphButton(buttons[i].content, 14, 14, button_box);
        button->setObjectName(QString::fromLatin1(names[i]));
        buttons_.push_back(button);
        button_messages_.push_back(buttons[i].message);
        connect(button, &QPushButton::clicked, this, [this, i] { send_(button_messages_[i]); });
        button_row->addWidget(button);
    }
    save_button_ = buttons_.back();
    return button_box;
}

// The save menu hangs under its button over what lies below, so opening it moves nothing.
void TopBar::build_save_menu() {
    save_menu_->setObjectName(QStringLiteral("graphqlSaveMenu"));
    save_menu_->setAttribute(Qt::WA_StyledBackground);
    save_menu_->setStyleSheet(QStringLiteral("#graphqlSaveMenu { background-color: palette(window); "
                                             "border: 1px solid palette(mid); border-radius: 4px; }"));
    QVBoxLayout* items = column(save_menu_, gap::hairline, {}, margin::menu);
    static const std::array<const char*, 2> item_names = {"saveToHistoryButton", "saveToCollectionButton"};
    for (std::size_t k = 0; k < save_items_.size(); ++k) {
        save_items_[k] = new QPushButton(save_menu_);
        save_items_[k]->setObjectName(QString::fromLatin1(item_names[k]));
        QFont font = save_items_[k]->font();
        font.setPixelSize(12);
        save_items_[k]->setFont(font);
        // A click leaves the keyboard where it was; Tab still reaches the item.
        save_items_[k]->setFocusPolicy(Qt::TabFocus);
        items->addWidget(save_items_[k]);
        connect(save_items_[k], &QPushButton::clicked, this, [this, k] {
            if (k < save_menu_items_.size()) send_(save_menu_items_[k].message);
        });
    }
    save_menu_->hide();
}

void TopBar::render(const GraphQLView& view) {
    show_text(endpoint_, to_qt(view.endpoint));
    // The field keeps what is being typed while it does not parse; the state keeps the last number that did.
    const QString timeout = to_qt(graphql_timeout_text(view));
    if (!timeout_->hasFocus()) show_text(timeout_, timeout);
    show_choice(theme_, graphql_highlight_themes, view.highlight_theme);
    // Send turns into Cancel while a query runs, and back.
    const std::vector<TopBarButton> buttons = graphql_top_bar_buttons(view);
    for (std::size_t i = 0; i < buttons.size() && i < buttons_.size(); ++i) {
        if (button_messages_[i] == buttons[i].message) continue;
        buttons_[i]->show_content(buttons[i].content);
        button_messages_[i] = buttons[i].message;
    }
    save_menu_items_ = graphql_save_menu(view);
    for (std::size_t k = 0; k < save_menu_items_.size() && k < save_items_.size(); ++k) {
        show_text(save_items_[k], to_qt(save_menu_items_[k].label));
    }
    show_visible(save_menu_, !save_menu_items_.empty());
    place_save_menu();
}

bool TopBar::holds_save_focus(const QWidget* focus) const {
    return focus && !save_menu_->isHidden() && (focus == save_button_ || save_menu_->isAncestorOf(focus));
}

void TopBar::place_save_menu() {
    if (save_menu_->isHidden()) return;
    save_menu_->adjustSize();
    QWidget* host = save_menu_->parentWidget();
    const QPoint corner = save_button_->mapTo(host, QPoint(save_button_->width(), save_button_->height() + 2));
    save_menu_->move(std::max(0, corner.x() - save_menu_->width()), corner.y());
    save_menu_->raise();
}

void TopBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // One line while the endpoint keeps 200 pixels beside the other fields and the buttons.
    auto* outer = static_cast<QBoxLayout*>(layout());
    const QMargins margins = outer->contentsMargins();
    int buttons = 0;
    for (GlyphButton* button : buttons_) buttons += button->sizeHint().width() + outer->spacing();
    const int one_line = margins.left() + margins.right() + outer->itemAt(0)->sizeHint().width() -
                         endpoint_->sizeHint().width() + 200 + outer->spacing() + buttons;
    const auto direction = width() >= one_line ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (outer->direction() != direction) outer->setDirection(direction);
    place_save_menu();
}

void TopBar::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    place_save_menu();
}

}  // namespace brimlet::gui::graphql_tab
