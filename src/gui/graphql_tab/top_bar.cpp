#include "gui/graphql_tab/top_bar.hpp"

#include <algorithm>

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/flow_layout.hpp"
#include "gui/kit/qt_bridge.hpp"

namespace brimlet::gui::graphql_tab {

TopBar::TopBar(SendGraphQL send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      endpoint_(new QLineEdit(this)),
      timeout_(new QLineEdit(this)),
      theme_(new QComboBox(this)),
      save_menu_(new QWidget(parent ? parent : this)) {
    setObjectName(QStringLiteral("graphqlTopBar"));
    endpoint_->setObjectName(QStringLiteral("graphqlEndpointInput"));
    timeout_->setObjectName(QStringLiteral("graphqlTimeoutInput"));
    theme_->setObjectName(QStringLiteral("graphqlThemePicker"));
    theme_->setAccessibleName(QStringLiteral("Highlight Theme"));
    endpoint_->setPlaceholderText(to_qt(graphql_endpoint_placeholder));
    endpoint_->setTextMargins(6, 6, 6, 6);
    timeout_->setPlaceholderText(to_qt(graphql_timeout_placeholder));
    timeout_->setFixedWidth(60);
    // Its placeholder goes once a number is in it; the tooltip and the name still say what the number is.
    timeout_->setToolTip(QStringLiteral("Timeout (seconds)"));
    timeout_->setAccessibleName(QStringLiteral("Timeout (seconds)"));
    for (HighlightTheme theme : graphql_highlight_themes) theme_->addItem(to_qt(highlight_theme_name(theme)));

    QLabel* post = make_label(QStringLiteral("POST"), 14, this);
    post->setObjectName(QStringLiteral("graphqlPostLabel"));
    show_style(post, 14, graphql_colors::post_label);

    // The fields, then the buttons: on one line, or, where the width would cut the buttons (beside the side
    // panels), the buttons on a second line (see resizeEvent).
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(10);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    // On their own line the buttons wrap too, where even that line is narrower than all four.
    auto* button_box = new QWidget(this);
    button_box->setObjectName(QStringLiteral("graphqlTopBarButtons"));
    auto* button_row = new FlowLayout(button_box, 10);
    button_row->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(row, 1);
    outer->addWidget(button_box, 0);
    row->addWidget(post, 0, Qt::AlignVCenter);
    row->addWidget(endpoint_, 1, Qt::AlignVCenter);
    row->addWidget(timeout_, 0, Qt::AlignVCenter);
    row->addWidget(theme_, 0, Qt::AlignVCenter);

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

    // The save menu hangs under its button over what lies below, so opening it moves nothing.
    save_menu_->setObjectName(QStringLiteral("graphqlSaveMenu"));
    save_menu_->setAttribute(Qt::WA_StyledBackground);
    save_menu_->setStyleSheet(QStringLiteral("#graphqlSaveMenu { background-color: palette(window); "
                                             "border: 1px solid palette(mid); border-radius: 4px; }"));
    auto* items = new QVBoxLayout(save_menu_);
    items->setContentsMargins(5, 5, 5, 5);
    items->setSpacing(2);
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

    connect(endpoint_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(graphql_msg::EndpointChanged{from_qt(text)}); });
    connect(timeout_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(graphql_msg::TimeoutChanged{from_qt(text)}); });
    connect(theme_, &QComboBox::activated, this, [this](int index) {
        if (auto theme = choice_at(graphql_highlight_themes, index)) send_(graphql_msg::HighlightThemeSelected{*theme});
    });
}

void TopBar::render(const GraphQLView& view) {
    show_text(endpoint_, to_qt(view.endpoint));
    // The field keeps what is being typed while it does not parse; the state keeps the last number that did.
    const QString timeout = to_qt(graphql_timeout_text(view));
    if (!timeout_->hasFocus()) show_text(timeout_, timeout);
    show_index(theme_, static_cast<int>(view.highlight_theme));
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
