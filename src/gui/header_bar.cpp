#include "gui/header_bar.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QSignalBlocker>

#include "gui/icon_font.hpp"

namespace brimlet::gui {

HeaderBar::HeaderBar(Emit send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      row_(new QWidget(this)),
      new_tab_(glyph_button("plus", 16, row_)),
      close_tab_(glyph_button("x", 16, row_)),
      history_(new IconButton("history", QStringLiteral(" History"), 14, 16, row_)),
      collections_(new IconButton("folder", QStringLiteral(" Collections"), 14, 16, row_)),
      theme_(new IconButton("sun", QStringLiteral(" Light"), 14, 16, row_)),
      mode_(new QComboBox(row_)),
      environment_(new QComboBox(row_)),
      manage_environments_(new IconButton("settings", QStringLiteral(" Manage Environments"), 14, 16, row_)),
      help_(new IconButton("chevron-right", QStringLiteral(" Help"), 12, 12, row_)) {
    setObjectName(QStringLiteral("header"));
    new_tab_->setObjectName(QStringLiteral("newTabButton"));
    close_tab_->setObjectName(QStringLiteral("closeTabButton"));
    history_->setObjectName(QStringLiteral("historyButton"));
    collections_->setObjectName(QStringLiteral("collectionsButton"));
    theme_->setObjectName(QStringLiteral("themeButton"));
    mode_->setObjectName(QStringLiteral("modePickList"));
    environment_->setObjectName(QStringLiteral("environmentPickList"));
    manage_environments_->setObjectName(QStringLiteral("manageEnvironmentsButton"));
    help_->setObjectName(QStringLiteral("helpButton"));

    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(new_tab_, 0, Qt::AlignVCenter);
    row->addWidget(close_tab_, 0, Qt::AlignVCenter);
    auto* toolbar = new QHBoxLayout();
    toolbar->setSpacing(10);
    for (QWidget* control : std::initializer_list<QWidget*>{history_, collections_, theme_, mode_, environment_,
                                                            manage_environments_, help_}) {
        toolbar->addWidget(control, 0, Qt::AlignVCenter);
    }
    row->addLayout(toolbar);
    row->addStretch(1);

    for (RequestKind kind : all_request_kinds) mode_->addItem(to_qt(request_kind_label(kind)));
    environment_->setPlaceholderText(to_qt(no_environment_placeholder));
    environment_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    environment_->setMinimumContentsLength(12);

    connect(new_tab_, &QPushButton::clicked, this, [this] { send_(message::NewTab{}); });
    connect(close_tab_, &QPushButton::clicked, this, [this] {
        if (close_message_) send_(*close_message_);
    });
    connect(history_, &QPushButton::clicked, this, [this] { send_(message::ToggleHistoryPanel{}); });
    connect(collections_, &QPushButton::clicked, this, [this] { send_(message::ToggleCollectionsPanel{}); });
    connect(theme_, &QPushButton::clicked, this, [this] { send_(message::ToggleTheme{}); });
    connect(mode_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(all_request_kinds.size())) {
            send_(message::SetMode{all_request_kinds[static_cast<std::size_t>(index)]});
        }
    });
    connect(environment_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(environment_ids_.size())) {
            send_(message::SelectEnvironment{environment_ids_[static_cast<std::size_t>(index)]});
        }
    });
    connect(manage_environments_, &QPushButton::clicked, this,
            [this] { send_(message::SetEnvironmentManagerOpen{true}); });
    connect(help_, &QPushButton::clicked, this, [this] { send_(message::ToggleHelp{}); });
}

void HeaderBar::render(const HeaderModel& model) {
    close_message_ = model.close_tab;
    close_tab_->setEnabled(model.close_tab.has_value());
    if (theme_->label_text() != to_qt(model.theme_button.label)) {
        theme_->set_content(model.theme_button.glyph, to_qt(model.theme_button.label));
    }

    {
        QSignalBlocker quiet(mode_);
        mode_->setCurrentIndex(static_cast<int>(model.mode));
    }

    QStringList names;
    environment_ids_.clear();
    for (const auto& option : model.environments) {
        names << to_qt(option.name);
        environment_ids_.push_back(option.id);
    }
    set_items_if_changed(environment_, names);
    {
        QSignalBlocker quiet(environment_);
        int selected = model.selected_environment ? environment_->findText(to_qt(*model.selected_environment)) : -1;
        environment_->setCurrentIndex(selected);
        // An active environment no longer in the list still shows its name.
        environment_->setPlaceholderText(model.selected_environment && selected < 0
                                             ? to_qt(*model.selected_environment)
                                             : to_qt(no_environment_placeholder));
    }

    help_->setVisible(model.help_glyph.has_value());
    if (model.help_glyph && help_->glyph_text() != icon_text(*model.help_glyph)) {
        help_->set_content(*model.help_glyph, QStringLiteral(" Help"));
    }
    place_row();
}

QSize HeaderBar::sizeHint() const { return row_->sizeHint(); }
QSize HeaderBar::minimumSizeHint() const { return {0, row_->sizeHint().height()}; }

void HeaderBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_row();
}

void HeaderBar::place_row() {
    const QSize natural = row_->sizeHint();
    if (minimumHeight() != natural.height()) setFixedHeight(natural.height());
    row_->setGeometry(0, 0, std::max(width(), natural.width()), natural.height());
}

}  // namespace brimlet::gui
