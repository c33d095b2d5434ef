/*
 * Builds the page that edits a request's body and shows its current state. Data goes round one
 * way: a user's edit or click leaves as a message through send_, and render writes a RequestBody
 * into the widgets; nothing here changes the body itself. render picks the stack page through
 * page_for, which makes the multipart, form and binary pages on demand, while the text page exists
 * from the constructor on. On the two rows pages sync_lines brings the line widgets in step with
 * the model's rows, and each line's messages carry the id of its row.
 */
#include "gui/http_tab/body_page.hpp"
#include "gui/kit/page_on_first_use.hpp"
#include "gui/kit/line_sync.hpp"

#include <QLabel>
#include <QScrollArea>

#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "ui/views/http_request_view/request_editor_view_model.hpp"

namespace brimlet::gui::http_tab {

namespace {

// Multipart and form lines both take their remove button from here, so the object name is the same
// in every row and tells the kind of button, not which row it belongs to.
GlyphButton* remove_button(QWidget* parent) {
    auto* button = remove_row_button(QStringLiteral("Remove Field"), parent);
    button->setObjectName(QStringLiteral("removeFieldButton"));
    return button;
}

// The " Add Field" button under the rows of a rows page.
QWidget* add_button_of(QLayout* rows) {
    // A nested layout reports the widget of the layout it sits in, so this is the scrolled list
    // widget of make_rows_page, and the lookup works only once the rows layout is nested there.
    // The button is a direct child of that widget, so the contents of the rows need not be
    // searched.
    return rows->parentWidget()->findChild<QWidget*>(QStringLiteral("addFieldButton"), Qt::FindDirectChildrenOnly);
}

}  // namespace

BodyPage::BodyPage(SendMessage send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      mode_(choice_picker(this, this, QStringLiteral("bodyModePicker"), QStringLiteral("Body Type"), all_body_modes,
                          body_mode_label, [this](BodyMode mode) { send_(body_msg::BodyModeSelected{mode}); })),
      pages_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("bodyPage"));

    column(this, gap::regular,
           {row(nullptr, gap::loose, {make_label(QStringLiteral("Body Type:"), 14, this), mode_, stretch()}),
            {pages_, 1}});

    // render writes to raw_type_ and editor_ without a null check whatever the mode is, and
    // body_editor() hands editor_ out, so this page can't wait for its first use as the others do.
    // It takes pages_ as its parent, so the stack has to exist before this call.
    text_page_ = make_text_page();
    pages_->addWidget(text_page_);
}

QWidget* BodyPage::make_text_page() {
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("textBodyPage"));
    raw_type_ = choice_picker(this, page, QStringLiteral("bodyTypePicker"), QStringLiteral("Content-Type"),
                              all_raw_body_types, raw_body_type_label,
                              [this](RawBodyType type) { send_(body_msg::RawBodyTypeSelected{type}); });
    QLabel* type_label = make_label(QStringLiteral("Content-Type:"), 14, page);
    editor_ =
        new CodeEditor([this](EditorAction action) { send_(body_msg::BodyEditorAction{std::move(action)}); }, page);
    editor_->setAccessibleName(QStringLiteral("Body"));
    editor_->setObjectName(QStringLiteral("bodyEditor"));
    column(page, gap::regular, {row(nullptr, gap::loose, {type_label, raw_type_, stretch()}), {editor_, 1}});
    return page;
}

// rows is an output: it receives the inner layout that holds only the lines, kept by the caller as
// multipart_rows_ or form_rows_. The page starts without lines; the render call that led to its
// making fills them in.
QWidget* BodyPage::make_rows_page(const QString& title, const QString& object_name, QVBoxLayout*& rows,
                                  HttpRequestMessage add_message) {
    auto* page = new QWidget(pages_);
    page->setObjectName(object_name);
    QLabel* heading = make_label(title, 16, page);
    auto* scroll = new QScrollArea(page);
    // Lets the list follow the viewport's width, so the inputs stretch with the page instead of
    // staying at their size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    rows = column(nullptr, gap::regular);
    // Right under the last row, as the key-value tables have it, wherever the page ends.
    auto* add = new GlyphButton({"plus", " Add Field"}, 14, 14, list);
    add->setObjectName(QStringLiteral("addFieldButton"));
    column(list, gap::loose, {rows, {add, 0, Qt::AlignLeft}, stretch()});
    scroll->setWidget(list);
    column(page, gap::regular, {heading, {scroll, 1}});
    // The handler keeps its own copy of the message and sends it on each click. No line is added
    // here; it comes with a render that has the new row.
    connect(add, &QPushButton::clicked, this, [this, add_message] { send_(add_message); });
    return page;
}

QWidget* BodyPage::make_binary_page() {
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("binaryBodyPage"));
    QLabel* heading = make_label(QStringLiteral("Binary File"), 16, page);
    binary_path_ = new QLineEdit(page);
    binary_path_->setObjectName(QStringLiteral("binaryFilePath"));
    binary_path_->setPlaceholderText(QStringLiteral("File path"));
    auto* browse = new GlyphButton({"folder-open", " Browse"}, 14, 14, page);
    browse->setObjectName(QStringLiteral("browseBinaryButton"));
    column(page, gap::regular, {heading, row(nullptr, gap::regular, {{binary_path_, 1}, browse}), stretch()});
    // textEdited fires for the user's typing but not for setText, so text set from code is not
    // sent back as a change. The inputs of the multipart and form lines rely on the same.
    connect(binary_path_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(body_msg::BinaryFileChanged{from_qt(text)}); });
    connect(browse, &QPushButton::clicked, this, [this] { send_(http_msg::BrowseBinaryFile{}); });
    return page;
}

// The handlers capture the row's id, not its position, so they stay right when rows shift: with
// ids 4 and 7, removing 4 puts 7 at index 0, and its edits still go out as 7. The line's widget
// has no parent yet and gets one when it is put into a layout.
BodyPage::MultipartLine BodyPage::make_multipart_line(std::uint64_t id) {
    MultipartLine line;
    line.id = id;
    line.widget = new QWidget();
    line.widget->setObjectName(QStringLiteral("multipartRow"));
    line.kind = choice_picker(this, line.widget, QStringLiteral("multipartKind"), QStringLiteral("Field Kind"),
                              all_multipart_kinds, multipart_kind_label,
                              [this, id](MultipartKind kind) { send_(body_msg::MultipartKindSelected{id, kind}); });
    // One width for all the kind pickers, so the name inputs start at the same place in each row.
    line.kind->setFixedWidth(80);
    line.name = new QLineEdit(line.widget);
    line.name->setObjectName(QStringLiteral("multipartName"));
    line.name->setPlaceholderText(QStringLiteral("Name"));
    line.value = new QLineEdit(line.widget);
    line.value->setObjectName(QStringLiteral("multipartValue"));
    line.value->setPlaceholderText(QStringLiteral("Value"));
    // Groups the path input and its button so that render_multipart can swap both for the value
    // input with one call.
    line.file = new QWidget(line.widget);
    line.path = new QLineEdit(line.file);
    line.path->setObjectName(QStringLiteral("multipartPath"));
    line.path->setPlaceholderText(QStringLiteral("File path"));
    auto* browse = new GlyphButton({"folder-open", " Browse"}, 14, 14, line.file);
    browse->setObjectName(QStringLiteral("browseButton"));
    row(line.file, gap::regular, {{line.path, 1}, browse});
    auto* remove = remove_button(line.widget);
    row(line.widget, gap::regular, {line.kind, {line.name, 1}, {line.value, 1}, {line.file, 1}, remove});

    connect(line.name, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { send_(body_msg::MultipartNameChanged{id, from_qt(text)}); });
    // A row has a single value, be it text or a path, so both inputs send the same message.
    for (QLineEdit* edit : {line.value, line.path}) {
        connect(edit, &QLineEdit::textEdited, this,
                [this, id](const QString& text) { send_(body_msg::MultipartValueChanged{id, from_qt(text)}); });
    }
    connect(browse, &QPushButton::clicked, this, [this, id] { send_(http_msg::BrowseMultipartFile{id}); });
    connect(remove, &QPushButton::clicked, this, [this, id] { send_(body_msg::RemoveMultipartField{id}); });
    return line;
}

// Follows make_multipart_line: handlers bound to the id, and a widget left without a parent until
// a layout adopts it.
BodyPage::FormLine BodyPage::make_form_line(std::uint64_t id) {
    FormLine line;
    line.id = id;
    line.widget = new QWidget();
    line.widget->setObjectName(QStringLiteral("formRow"));
    line.key = new QLineEdit(line.widget);
    line.key->setObjectName(QStringLiteral("formKey"));
    line.key->setPlaceholderText(QStringLiteral("Key"));
    line.value = new QLineEdit(line.widget);
    line.value->setObjectName(QStringLiteral("formValue"));
    line.value->setPlaceholderText(QStringLiteral("Value"));
    auto* remove = remove_button(line.widget);
    row(line.widget, gap::regular, {{line.key, 1}, {line.value, 1}, remove});
    connect(line.key, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { send_(body_msg::FormKeyChanged{id, from_qt(text)}); });
    connect(line.value, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { send_(body_msg::FormValueChanged{id, from_qt(text)}); });
    connect(remove, &QPushButton::clicked, this, [this, id] { send_(body_msg::RemoveFormField{id}); });
    return line;
}

void BodyPage::render_multipart(const std::vector<MultipartRow>& rows) {
    // Has to come before the loop, which indexes multipart_lines_ by position in rows and so needs
    // one line per row, in the same order.
    sync_lines(multipart_lines_, rows, multipart_rows_, [this](std::uint64_t id) { return make_multipart_line(id); },
               add_button_of(multipart_rows_));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MultipartRow& row = rows[i];
        MultipartLine& line = multipart_lines_[i];
        show_choice(line.kind, all_multipart_kinds, row.kind);
        show_text(line.name, to_qt(row.name));
        const bool file = row.kind == MultipartKind::File;
        show_visible(line.value, !file);
        show_visible(line.file, file);
        // Only the visible input is written. For a File row with the value "a.png" the path input
        // shows it, while the hidden value input keeps its old text until a render finds the row
        // with another kind.
        show_text(file ? line.path : line.value, to_qt(row.value));
    }
}

void BodyPage::render_form(const std::vector<KeyValueRow>& rows) {
    sync_lines(form_lines_, rows, form_rows_, [this](std::uint64_t id) { return make_form_line(id); },
               add_button_of(form_rows_));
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
                                      multipart_rows_, body_msg::AddMultipartField{});
            });
        case BodyMode::FormUrlEncoded:
            return page_on_first_use(form_page_, pages_, [this] {
                return make_rows_page(QStringLiteral("Form URL-Encoded Fields"), QStringLiteral("formPage"), form_rows_,
                                      body_msg::AddFormField{});
            });
        case BodyMode::Binary:
            return page_on_first_use(binary_page_, pages_, [this] { return make_binary_page(); });
    }
    // Reached only by a mode that none of the cases names.
    return text_page_;
}

void BodyPage::render(const RequestBody& body, HighlightTheme theme) {
    show_choice(mode_, all_body_modes, body.body_mode);
    // Has to come before the page checks below: on the first visit to a mode this makes the page,
    // and the same render then fills it. The other way round, a new page would stay empty until
    // the next render.
    QWidget* page = page_for(body.body_mode);
    if (pages_->currentWidget() != page) pages_->setCurrentWidget(page);
    show_choice(raw_type_, all_raw_body_types, body.raw_body_type);
    // The raw body type also picks the highlighting language. The editor is updated in every mode,
    // so it is current when the user comes back to the text page.
    editor_->render(body.body_editor, raw_body_type_language(body.raw_body_type), static_cast<std::size_t>(theme));
    // A page not made yet gets all its rows when it is.
    if (multipart_page_) render_multipart(body.multipart_rows);
    if (form_page_) render_form(body.form_rows);
    if (binary_page_) show_text(binary_path_, to_qt(body.binary_file));
}

}  // namespace brimlet::gui::http_tab
