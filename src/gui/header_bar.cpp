/*
 * Lays out the window's header controls, turns their clicks into messages through send_, and
 * writes the current HeaderModel back into them in render(). Most buttons send a fixed message,
 * but closing a tab and choosing an environment depend on what the last render() stored in
 * close_message_ and environment_ids_. Until the first render() both are empty and those two
 * controls send nothing. The pickers are updated with their signals blocked, so showing a state is
 * not taken for a choice by the user.
 */
#include "gui/header_bar.hpp"

#include <QSignalBlocker>

#include "gui/flow_layout.hpp"
#include "gui/icon_font.hpp"
#include "gui/kit/layout.hpp"
#include "ui/message.hpp"

namespace brimlet::gui {

HeaderBar::HeaderBar(Emit send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      new_tab_(glyph_button("plus", 16, this)),
      close_tab_(glyph_button("x", 16, this)),
      history_(new GlyphButton("history", QStringLiteral(" History"), 14, 16, this)),
      collections_(new GlyphButton("folder", QStringLiteral(" Collections"), 14, 16, this)),
      theme_(new GlyphButton("sun", QStringLiteral(" Light"), 14, 16, this)),
      mode_(choice_picker(this, this, QStringLiteral("modePickList"), QStringLiteral("Mode"), all_request_kinds,
                          request_kind_label, [this](RequestKind kind) { send_(shell_msg::SetMode{kind}); })),
      environment_(new QComboBox(this)),
      manage_environments_(new GlyphButton("settings", QStringLiteral(" Manage Environments"), 14, 16, this)),
      help_(new GlyphButton("chevron-right", QStringLiteral(" Help"), 12, 12, this)) {
    new_tab_->setToolTip(QStringLiteral("New Tab"));
    close_tab_->setToolTip(QStringLiteral("Close Tab"));
    setObjectName(QStringLiteral("header"));
    new_tab_->setObjectName(QStringLiteral("newTabButton"));
    close_tab_->setObjectName(QStringLiteral("closeTabButton"));
    history_->setObjectName(QStringLiteral("historyButton"));
    collections_->setObjectName(QStringLiteral("collectionsButton"));
    theme_->setObjectName(QStringLiteral("themeButton"));
    environment_->setObjectName(QStringLiteral("environmentPickList"));
    environment_->setAccessibleName(QStringLiteral("Environment"));
    manage_environments_->setObjectName(QStringLiteral("manageEnvironmentsButton"));
    help_->setObjectName(QStringLiteral("helpButton"));

    auto* controls = new FlowLayout(this, gap::loose);
    controls->setContentsMargins(margin::page);
    // The order here is the order on screen. The list's type is spelled out because the controls
    // are pointers to different classes, from which no common type would be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{new_tab_, close_tab_, history_, collections_, theme_, mode_,
                                                            environment_, manage_environments_, help_}) {
        controls->addWidget(control);
    }

    environment_->setPlaceholderText(to_qt(no_environment_placeholder));
    // Keeps room for about 12 characters even when the names are shorter or the list is empty.
    environment_->setMinimumContentsLength(12);

    connect(new_tab_, &QPushButton::clicked, this, [this] { send_(shell_msg::NewTab{}); });
    // The message is looked up at the click, not when connecting, so it is the one from the latest
    // render().
    connect(close_tab_, &QPushButton::clicked, this, [this] {
        if (close_message_) send_(*close_message_);
    });
    connect(history_, &QPushButton::clicked, this, [this] { send_(shell_msg::ToggleHistoryPanel{}); });
    connect(collections_, &QPushButton::clicked, this, [this] { send_(shell_msg::ToggleCollectionsPanel{}); });
    connect(theme_, &QPushButton::clicked, this, [this] { send_(shell_msg::ToggleTheme{}); });
    // QComboBox emits activated only when the user picks an entry, even the current one again, and
    // not when render() sets the index. The position leads to the id: picking the third entry
    // sends environment_ids_[2].
    connect(environment_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(environment_ids_.size())) {
            send_(env_msg::SelectEnvironment{environment_ids_[static_cast<std::size_t>(index)]});
        }
    });
    connect(manage_environments_, &QPushButton::clicked, this,
            [this] { send_(env_msg::SetEnvironmentManagerOpen{true}); });
    connect(help_, &QPushButton::clicked, this, [this] { send_(shell_msg::ToggleHelp{}); });
}

// Can be called as often as the model changes; each call replaces the stored close message and
// environment ids along with what is shown.
void HeaderBar::render(const HeaderModel& model) {
    close_message_ = model.close_tab;
    new_tab_->setEnabled(model.new_tab);
    // Enabled exactly when there is a message to send, as both come from model.close_tab.
    close_tab_->setEnabled(model.close_tab.has_value());
    theme_->show_content(model.theme_button);

    {
        // Setting the index emits currentIndexChanged when it differs, which would look like a new
        // choice of mode.
        QSignalBlocker quiet(mode_);
        mode_->setCurrentIndex(choice_index(all_request_kinds, model.mode));
    }

    // The picker is as wide as its entries, whichever change: its first showing sizes it, and from then on it
    // follows them. Asked for before it shows, that sizing would build the picker's list with the first window.
    if (window()->isVisible() && environment_->sizeAdjustPolicy() != QComboBox::AdjustToContents) {
        // Done once: after this the policy test fails and later renders skip it.
        environment_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    // Names and ids are filled in the same loop, so a position in the picker is also the position
    // of its id. Skipping an entry in only one of them would select the wrong environment.
    QStringList names;
    environment_ids_.clear();
    for (const auto& option : model.environments) {
        names << to_qt(option.name);
        environment_ids_.push_back(option.id);
    }
    // The entries go in before the index is set below, since that index counts in the new list.
    show_items(environment_, names);
    {
        QSignalBlocker quiet(environment_);
        // Without a selected option the index is -1, which leaves the picker with no current entry
        // and makes it show its placeholder.
        const int selected = model.selected_option ? static_cast<int>(*model.selected_option) : -1;
        environment_->setCurrentIndex(selected);
        // An active environment no longer in the list still shows its name.
        environment_->setPlaceholderText(model.selected_environment && selected < 0
                                             ? to_qt(*model.selected_environment)
                                             : to_qt(no_environment_placeholder));
    }

    // Without a glyph the button is hidden and its content left alone; the next glyph replaces it
    // when the button shows again.
    help_->setVisible(model.help_glyph.has_value());
    if (model.help_glyph) help_->set_content(*model.help_glyph, QStringLiteral(" Help"));
}

}  // namespace brimlet::gui
