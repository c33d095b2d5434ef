#include "gui/http_tab/body_page.hpp"
#include "gui/kit/page_on_first_use.hpp"
#include "gui/kit/retire.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

#include "gui/kit/qt_bridge.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

namespace {

GlyphButton* remove_button(QWidget* parent) {
    auto* button = remove_row_button(QStringLiteral("Remove Field"), parent);
    button->setObjectName(QStringLiteral("removeFieldButton"));
    return button;
}

}  // namespace

BodyPage::BodyPage(SendMessage send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)), mode_(new QComboBox(this)), pages_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("bodyPage"));
    mode_->setObjectName(QStringLiteral("bodyModePicker"));
    mode_->setAccessibleName(QStringLiteral("Body Type"));
    for (BodyMode mode : all_body_modes) mode_->addItem(to_qt(body_mode_label(mode)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* mode_row = new QHBoxLayout();
    mode_row->setSpacing(10);
    mode_row->addWidget(make_label(QStringLiteral("Body Type:"), 14, this));
    mode_row->addWidget(mode_);
    mode_row->addStretch(1);
    column->addLayout(mode_row);
    column->addWidget(pages_, 1);

    text_page_ = make_text_page();
    pages_->addWidget(text_page_);

    connect(mode_, &QComboBox::activated, this, [this](int index) {
        if (auto choice = choice_at(all_body_modes, index)) send_(http_msg::BodyModeSelected{*choice});
    });
}

QWidget* BodyPage::make_text_page() {
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("textBodyPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* type_row = new QHBoxLayout();
    type_row->setSpacing(10);
    raw_type_ = new QComboBox(page);
    raw_type_->setObjectName(QStringLiteral("bodyTypePicker"));
    raw_type_->setAccessibleName(QStringLiteral("Content-Type"));
    for (RawBodyType type : all_raw_body_types) raw_type_->addItem(to_qt(raw_body_type_label(type)));
    type_row->addWidget(make_label(QStringLiteral("Content-Type:"), 14, page));
    type_row->addWidget(raw_type_);
    type_row->addStretch(1);
    column->addLayout(type_row);
    editor_ =
        new CodeEditor([this](EditorAction action) { send_(http_msg::BodyEditorAction{std::move(action)}); }, page);
    editor_->setAccessibleName(QStringLiteral("Body"));
    editor_->setObjectName(QStringLiteral("bodyEditor"));
    column->addWidget(editor_, 1);
    connect(raw_type_, &QComboBox::activated, this, [this](int index) {
        if (auto choice = choice_at(all_raw_body_types, index)) send_(http_msg::RawBodyTypeSelected{*choice});
    });
    return page;
}

QWidget* BodyPage::make_rows_page(const QString& title, const QString& object_name, QVBoxLayout*& rows,
                                  HttpRequestMessage add_message) {
    auto* page = new QWidget(pages_);
    page->setObjectName(object_name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(make_label(title, 16, page));
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* list_column = new QVBoxLayout(list);
    list_column->setContentsMargins(0, 0, 0, 0);
    list_column->setSpacing(10);
    rows = new QVBoxLayout();
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    list_column->addLayout(rows);
    // Right under the last row, as the key-value tables have it, wherever the page ends.
    auto* add = new GlyphButton({"plus", " Add Field"}, 14, 14, list);
    add->setObjectName(QStringLiteral("addFieldButton"));
    list_column->addWidget(add, 0, Qt::AlignLeft);
    list_column->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    connect(add, &QPushButton::clicked, this, [this, add_message] { send_(add_message); });
    return page;
}

QWidget* BodyPage::make_binary_page() {
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("binaryBodyPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(make_label(QStringLiteral("Binary File"), 16, page));
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    binary_path_ = new QLineEdit(page);
    binary_path_->setObjectName(QStringLiteral("binaryFilePath"));
    binary_path_->setPlaceholderText(QStringLiteral("File path"));
    auto* browse = new GlyphButton({"folder-open", " Browse"}, 14, 14, page);
    browse->setObjectName(QStringLiteral("browseBinaryButton"));
    row->addWidget(binary_path_, 1);
    row->addWidget(browse);
    column->addLayout(row);
    column->addStretch(1);
    connect(binary_path_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(http_msg::BinaryFileChanged{from_qt(text)}); });
    connect(browse, &QPushButton::clicked, this, [this] { send_(http_msg::BrowseBinaryFile{}); });
    return page;
}

BodyPage::MultipartLine BodyPage::make_multipart_line(std::uint64_t id) {
    MultipartLine line;
    line.id = id;
    line.widget = new QWidget();
    line.widget->setObjectName(QStringLiteral("multipartRow"));
    auto* row = new QHBoxLayout(line.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    line.kind = new QComboBox(line.widget);
    line.kind->setObjectName(QStringLiteral("multipartKind"));
    line.kind->setAccessibleName(QStringLiteral("Field Kind"));
    line.kind->setFixedWidth(80);
    for (MultipartKind kind : all_multipart_kinds) line.kind->addItem(to_qt(multipart_kind_label(kind)));
    line.name = new QLineEdit(line.widget);
    line.name->setObjectName(QStringLiteral("multipartName"));
    line.name->setPlaceholderText(QStringLiteral("Name"));
    line.value = new QLineEdit(line.widget);
    line.value->setObjectName(QStringLiteral("multipartValue"));
    line.value->setPlaceholderText(QStringLiteral("Value"));
    line.file = new QWidget(line.widget);
    auto* file_row = new QHBoxLayout(line.file);
    file_row->setContentsMargins(0, 0, 0, 0);
    file_row->setSpacing(8);
    line.path = new QLineEdit(line.file);
    line.path->setObjectName(QStringLiteral("multipartPath"));
    line.path->setPlaceholderText(QStringLiteral("File path"));
    auto* browse = new GlyphButton({"folder-open", " Browse"}, 14, 14, line.file);
    browse->setObjectName(QStringLiteral("browseButton"));
    file_row->addWidget(line.path, 1);
    file_row->addWidget(browse);
    auto* remove = remove_button(line.widget);
    row->addWidget(line.kind);
    row->addWidget(line.name, 1);
    row->addWidget(line.value, 1);
    row->addWidget(line.file, 1);
    row->addWidget(remove);

    connect(line.kind, &QComboBox::activated, this, [this, id](int index) {
        if (auto choice = choice_at(all_multipart_kinds, index)) send_(http_msg::MultipartKindSelected{id, *choice});
    });
    connect(line.name, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { send_(http_msg::MultipartNameChanged{id, from_qt(text)}); });
    for (QLineEdit* edit : {line.value, line.path}) {
        connect(edit, &QLineEdit::textEdited, this,
                [this, id](const QString& text) { send_(http_msg::MultipartValueChanged{id, from_qt(text)}); });
    }
    connect(browse, &QPushButton::clicked, this, [this, id] { send_(http_msg::BrowseMultipartFile{id}); });
    connect(remove, &QPushButton::clicked, this, [this, id] { send_(http_msg::RemoveMultipartField{id}); });
    return line;
}

BodyPage::FormLine BodyPage::make_form_line(std::uint64_t id) {
    FormLine line;
    line.id = id;
    line.widget = new QWidget();
    line.widget->setObjectName(QStringLiteral("formRow"));
    auto* row = new QHBoxLayout(line.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    line.key = new QLineEdit(line.widget);
    line.key->setObjectName(QStringLiteral("formKey"));
    line.key->setPlaceholderText(QStringLiteral("Key"));
    line.value = new QLineEdit(line.widget);
    line.value->setObjectName(QStringLiteral("formValue"));
    line.value->setPlaceholderText(QStringLiteral("Value"));
    auto* remove = remove_button(line.widget);
    row->addWidget(line.key, 1);
    row->addWidget(line.value, 1);
    row->addWidget(remove);
    connect(line.key, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { send_(http_msg::FormKeyChanged{id, from_qt(text)}); });
    connect(line.value, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { send_(http_msg::FormValueChanged{id, from_qt(text)}); });
    connect(remove, &QPushButton::clicked, this, [this, id] { send_(http_msg::RemoveFormField{id}); });
    return line;
}

void BodyPage::render_multipart(const std::vector<MultipartRow>& rows) {
    if (!same_ids(multipart_lines_, rows)) {
        for (MultipartLine& line : multipart_lines_) retire_widget(line.widget);
        multipart_lines_.clear();
        for (const MultipartRow& row : rows) {
            multipart_lines_.push_back(make_multipart_line(row.id));
            multipart_rows_->addWidget(multipart_lines_.back().widget);
        }
        refit_scroll_area(multipart_rows_->parentWidget());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MultipartRow& row = rows[i];
        MultipartLine& line = multipart_lines_[i];
        show_index(line.kind, row.kind == MultipartKind::File ? 1 : 0);
        show_text(line.name, to_qt(row.name));
        const bool file = row.kind == MultipartKind::File;
        show_visible(line.value, !file);
        show_visible(line.file, file);
        show_text(file ? line.path : line.value, to_qt(row.value));
    }
}

void BodyPage::render_form(const std::vector<KeyValueRow>& rows) {
    if (!same_ids(form_lines_, rows)) {
        for (FormLine& line : form_lines_) retire_widget(line.widget);
        form_lines_.clear();
        for (const KeyValueRow& row : rows) {
            form_lines_.push_back(make_form_line(row.id));
            form_rows_->addWidget(form_lines_.back().widget);
        }
        refit_scroll_area(form_rows_->parentWidget());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        show_text(form_lines_[i].key, to_qt(rows[i].key));
        show_text(form_lines_[i].value, to_qt(rows[i].value));
    }
}

// The rows pages are made the first time their mode is chosen: most requests never use them, and a stack measures
// even its hidden pages.
QWidget* BodyPage::page_for(BodyMode mode) {
    switch (mode) {
        case BodyMode::Text:
            return text_page_;
        case BodyMode::Multipart:
            return page_on_first_use(multipart_page_, pages_, [this] {
                return make_rows_page(QStringLiteral("Multipart/Form-Data Fields"), QStringLiteral("multipartPage"),
                                      multipart_rows_, http_msg::AddMultipartField{});
            });
        case BodyMode::FormUrlEncoded:
            return page_on_first_use(form_page_, pages_, [this] {
                return make_rows_page(QStringLiteral("Form URL-Encoded Fields"), QStringLiteral("formPage"), form_rows_,
                                      http_msg::AddFormField{});
            });
        case BodyMode::Binary:
            return page_on_first_use(binary_page_, pages_, [this] { return make_binary_page(); });
    }
    return text_page_;
}

void BodyPage::render(const RequestBody& body, HighlightTheme theme) {
    show_index(mode_, static_cast<int>(body.body_mode));
    QWidget* page = page_for(body.body_mode);
    if (pages_->currentWidget() != page) pages_->setCurrentWidget(page);
    show_index(raw_type_, static_cast<int>(body.raw_body_type));
    editor_->render(body.body_editor, raw_body_type_language(body.raw_body_type), static_cast<std::size_t>(theme));
    // A page not made yet gets all its rows when it is.
    if (multipart_page_) render_multipart(body.multipart_rows);
    if (form_page_) render_form(body.form_rows);
    if (binary_page_) show_text(binary_path_, to_qt(body.binary_file));
}

}  // namespace brimlet::gui::http_tab
