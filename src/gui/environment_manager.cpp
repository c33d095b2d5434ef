#include "gui/environment_manager.hpp"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>

#include "gui/kit/confirm_guard.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "ui/message.hpp"

namespace brimlet::gui {

namespace {

// Asks for the height of all its rows, so that the buttons sit right below the last one; in a lower window the
// screen's column gives it less, down to its minimum, and the rows scroll.
class RowsArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const int rows = widget() != nullptr ? widget()->sizeHint().height() : 0;
        return {QScrollArea::sizeHint().width(), std::max(rows + 2 * frameWidth(), minimumHeight())};
    }

protected:
    bool event(QEvent* event) override {
        // Rows added or removed: the column asks again.
        if (event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::event(event);
    }
};

}  // namespace

EnvironmentManagerScreen::EnvironmentManagerScreen(Emit send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      picker_(new QComboBox(this)),
      editor_(new QWidget(this)),
      name_(new QLineEdit(editor_)),
      endpoint_(new QLineEdit(editor_)),
      variables_(new KeyValueTableWidget(
          [this](KeyValueMessage message) { send_environment(env_msg::EnvironmentVariables{std::move(message)}); },
          editor_)),
      delete_(new GlyphButton("trash", QStringLiteral(" Delete"), 14, 16, editor_)),
      confirm_(new QWidget(editor_)),
      save_(new GlyphButton("save", QStringLiteral(" Save"), 14, 16, editor_)),
      load_(new GlyphButton("upload", QStringLiteral(" Load .env"), 14, 16, editor_)),
      export_(new GlyphButton("download", QStringLiteral(" Export .env"), 14, 16, editor_)),
      new_name_(new QLineEdit(this)),
      create_(new GlyphButton("plus", QStringLiteral(" Create"), 14, 16, this)),
      close_(new GlyphButton("x", QStringLiteral(" Close"), 14, 16, this)) {
    setObjectName(QStringLiteral("environmentManager"));
    picker_->setObjectName(QStringLiteral("editedEnvironmentPickList"));
    picker_->setAccessibleName(QStringLiteral("Environments"));
    name_->setObjectName(QStringLiteral("environmentNameInput"));
    endpoint_->setObjectName(QStringLiteral("defaultEndpointInput"));
    variables_->setObjectName(QStringLiteral("environmentVariables"));
    delete_->setObjectName(QStringLiteral("deleteEnvironmentButton"));
    confirm_->setObjectName(QStringLiteral("confirmDeleteEnvironment"));
    save_->setObjectName(QStringLiteral("saveEnvironmentButton"));
    load_->setObjectName(QStringLiteral("loadEnvButton"));
    export_->setObjectName(QStringLiteral("exportEnvButton"));
    new_name_->setObjectName(QStringLiteral("newEnvironmentNameInput"));
    create_->setObjectName(QStringLiteral("createEnvironmentButton"));
    close_->setObjectName(QStringLiteral("closeEnvironmentManagerButton"));

    picker_->setPlaceholderText(QStringLiteral("Select an environment"));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker_->setMinimumContentsLength(16);
    name_->setPlaceholderText(QStringLiteral("Name"));
    endpoint_->setPlaceholderText(QStringLiteral("Default Endpoint URL"));
    new_name_->setPlaceholderText(QStringLiteral("New Environment Name"));
    for (QLineEdit* input : {name_, endpoint_, new_name_}) input->setTextMargins(5, 5, 5, 5);

    auto* confirm_delete = new QPushButton(QStringLiteral("Delete?"), confirm_);
    confirm_delete->setObjectName(QStringLiteral("confirmDeleteButton"));
    QFont small = confirm_delete->font();
    small.setPixelSize(14);
    confirm_delete->setFont(small);
    // Red, in the shade that reads on the button in the theme of the moment.
    show_named_color(confirm_delete, view_colors::red);
    (new ConfirmGuard(QStringLiteral("deleteEnvironmentGuard"), this))->guard(confirm_delete);
    cancel_delete_ = glyph_button("x", 14, confirm_);
    cancel_delete_->setToolTip(QStringLiteral("Cancel"));
    cancel_delete_->setObjectName(QStringLiteral("cancelDeleteButton"));
    row(confirm_, gap::tight, {confirm_delete, cancel_delete_});

    // The rows scroll on their own; the fields above them and the buttons below keep their place.
    auto* rows_area = new RowsArea(editor_);
    rows_area->setObjectName(QStringLiteral("environmentVariablesArea"));
    rows_area->setWidgetResizable(true);
    rows_area->setFrameShape(QFrame::NoFrame);
    rows_area->setWidget(variables_);
    rows_area->setMinimumHeight(120);
    column(editor_, gap::roomy,
           {name_, endpoint_, rows_area,
            row(nullptr, gap::loose, {save_, delete_, confirm_, load_, export_, stretch()}, margin::button_row)});

    // The screen scrolls only in a window too small for it, and so asks the window for no room of its own.
    auto* screen_area = new QScrollArea(this);
    screen_area->setObjectName(QStringLiteral("environmentManagerArea"));
    screen_area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QVBoxLayout* page_column = scroll_page_column(screen_area);
    page_column->setSpacing(gap::section);
    page_column->setContentsMargins(margin::screen);
    QWidget* page = screen_area->widget();
    add_items(page_column,
              {row(nullptr, gap::loose, {new QLabel(QStringLiteral("Environments"), page), picker_, stretch()}),
               editor_, column(nullptr, gap::loose, {new_name_, {create_, 0, Qt::AlignLeft}}),
               {close_, 0, Qt::AlignLeft}, stretch()});
    column(this, 0, {screen_area});

    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(environment_ids_.size())) {
            send_environment(env_msg::SelectEditedEnvironment{environment_ids_[static_cast<std::size_t>(index)]});
        }
    });
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_environment(env_msg::EnvironmentNameChanged{text.toStdString()}); });
    connect(endpoint_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_environment(env_msg::DefaultEndpointChanged{text.toStdString()}); });
    connect(save_, &QPushButton::clicked, this, [this] { send_environment(env_msg::SaveEnvironment{}); });
    connect(delete_, &QPushButton::clicked, this,
            [this] { send_environment(env_msg::AskDeleteEnvironment{edited_id_}); });
    connect(confirm_delete, &QPushButton::clicked, this,
            [this] { send_environment(env_msg::ConfirmDeleteEnvironment{edited_id_}); });
    connect(cancel_delete_, &QPushButton::clicked, this,
            [this] { send_environment(env_msg::CancelDeleteEnvironment{}); });
    connect(load_, &QPushButton::clicked, this, [this] { send_environment(env_msg::LoadEnvFile{}); });
    connect(export_, &QPushButton::clicked, this, [this] { send_environment(env_msg::ExportEnvFile{}); });
    connect(new_name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_environment(env_msg::NewEnvironmentNameChanged{text.toStdString()}); });
    connect(create_, &QPushButton::clicked, this, [this] { send_environment(env_msg::CreateEnvironment{}); });
    // Enter in the name creates the environment, as it creates a collection in the sidebar's input.
    connect(new_name_, &QLineEdit::returnPressed, this, [this] { send_environment(env_msg::CreateEnvironment{}); });
    connect(close_, &QPushButton::clicked, this, [this] { send_environment(env_msg::CloseEnvironmentManager{}); });
}

void EnvironmentManagerScreen::send_environment(EnvironmentMessage message) { send_(message::Environment{std::move(message)}); }

void EnvironmentManagerScreen::keyPressEvent(QKeyEvent* event) {
    // Reaches the screen when the focused control has no use for it (a picker's open list keeps its own).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        send_environment(env_msg::CloseEnvironmentManager{});
        return;
    }
    QWidget::keyPressEvent(event);
}

void EnvironmentManagerScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Keys go to the screen from its first moment, Escape among them.
    if (!isAncestorOf(QApplication::focusWidget())) picker_->setFocus(Qt::OtherFocusReason);
}

void EnvironmentManagerScreen::render(const EnvironmentManagerModel& model, const KeyValueTable& variables) {
    QStringList names;
    environment_ids_.clear();
    int selected = -1;
    for (const auto& option : model.environments) {
        if (model.selected == option.id && selected < 0) selected = names.size();
        names << to_qt(option.name);
        environment_ids_.push_back(option.id);
    }
    show_items(picker_, names);
    {
        QSignalBlocker quiet(picker_);
        picker_->setCurrentIndex(selected);
    }

    // Controls that hide with the keyboard on them pass it to the next one in line, which is how a second Space
    // once landed on " Load .env" and opened a file dialog: the keyboard is placed on a harmless control first.
    QWidget* focused = QApplication::focusWidget();
    if (!model.form && editor_->isAncestorOf(focused)) picker_->setFocus(Qt::OtherFocusReason);
    editor_->setVisible(model.form.has_value());
    if (model.form) {
        edited_id_ = model.form->id;
        show_text(name_, to_qt(model.form->name));
        show_text(endpoint_, to_qt(model.form->default_endpoint));
        variables_->render(variables);
        // The keyboard follows the question: from " Delete" to the cancel button, and back once it is answered.
        const bool asking = model.form->confirming_delete;
        QWidget* leaving = asking ? delete_ : confirm_;
        QWidget* coming = asking ? confirm_ : delete_;
        const bool follow = leaving->isVisible() && (leaving == focused || leaving->isAncestorOf(focused));
        show_visible(coming, true);
        if (follow) (asking ? static_cast<QWidget*>(cancel_delete_) : delete_)->setFocus(Qt::OtherFocusReason);
        show_visible(leaving, false);
    }
    show_text(new_name_, to_qt(model.new_environment_name));
}

}  // namespace brimlet::gui
