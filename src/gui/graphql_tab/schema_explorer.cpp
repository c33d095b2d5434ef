#include "gui/graphql_tab/schema_explorer.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/kit/qt_bridge.hpp"
#include "util/overloaded.hpp"

namespace brimlet::gui::graphql_tab {

namespace m = graphql_message;

namespace {

QString html(std::string_view text) { return to_qt(text).toHtmlEscaped(); }

QString span(std::string_view text, std::optional<ViewColor> colour, int size) {
    QString style = QStringLiteral("font-size:%1px;").arg(size);
    if (colour) style += QStringLiteral("color:%1;").arg(qt_color(*colour).name());
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, html(text));
}

// One line of the details; white space kept, as the texts begin with indenting blanks.
QString line(const QString& content, int top_margin = 0) {
    return QStringLiteral("<p style=\"margin:%1px 0 0 0; white-space:pre-wrap;\">%2</p>").arg(top_margin).arg(content);
}

QString hint_html(const explorer_details::Hint& hint) {
    QString out = line(span(select_type_hint, std::nullopt, 12));
    for (const std::string& root : hint.root_lines) out += line(span(root, explorer_colors::heading, 12), 5);
    return out;
}

QString field_html(const FieldBlock& field, std::size_t number, const QString& button_colour) {
    namespace c = explorer_colors;
    QString label = span(field.name, c::field_name, 12) + span(": ", c::separator, 12) + span(field.type_text, c::type_text, 12);
    QString out = line(QStringLiteral("<a href=\"field:%1\" style=\"text-decoration:none; background-color:%2;\">"
                                      "&nbsp;%3&nbsp;</a>%4")
                           .arg(number)
                           .arg(button_colour, label,
                                field.deprecated ? span(" [deprecated]", c::deprecated, 10) : QString()),
                       6);
    if (field.description_text) out += line(span(*field.description_text, c::section, 10));
    for (const ArgumentLine& arg : field.arguments) {
        QString row = span("    ", std::nullopt, 10) + span(arg.name, c::argument_name, 10) +
                      span(": ", c::separator, 10) + span(arg.type_text, c::type_text, 10);
        if (arg.default_text) row += span(*arg.default_text, c::section, 10);
        if (arg.description_text) row += span(*arg.description_text, c::argument_description, 9);
        out += line(row);
    }
    return out;
}

QString type_html(const TypeDetails& details, const QString& button_colour) {
    namespace c = explorer_colors;
    QString out = line(span(details.kind_tag, c::heading, 14) + span("  ", std::nullopt, 14) + span(details.name, std::nullopt, 16));
    if (details.description) out += line(span(*details.description, c::description, 12), 5);
    if (details.fields_title) {
        out += line(span(*details.fields_title, c::section, 13), 10);
        for (std::size_t i = 0; i < details.fields.size(); ++i) out += field_html(details.fields[i], i, button_colour);
    }
    if (details.input_fields_title) {
        out += line(span(*details.input_fields_title, c::section, 13), 10);
        for (const InputFieldLine& input : details.input_fields) {
            out += line(span(input.name, c::field_name, 12) + span(": ", c::separator, 12) +
                            span(input.type_text, c::type_text, 12),
                        4);
            if (input.description_text) out += line(span(*input.description_text, c::section, 10));
            if (input.default_text) out += line(span(*input.default_text, c::section, 10));
        }
    }
    if (details.enum_values_title) {
        out += line(span("Enum Values:", c::section, 13), 10);
        for (const EnumValueLine& value : details.enum_values) {
            QString row = span(value.name, std::nullopt, 12);
            if (value.deprecated) row += span(" [deprecated]", c::deprecated, 10);
            out += line(row, 4);
            if (value.description_text) out += line(span(*value.description_text, c::section, 10));
        }
    }
    if (details.implements) out += line(span(*details.implements, std::nullopt, 12), 10);
    return out;
}

}  // namespace

SchemaExplorer::SchemaExplorer(SendGraphQL send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      top_loading_(make_label(to_qt(loading_schema_text), 12, this)),
      fetch_(new GlyphButton({"refresh-cw", " Fetch Schema"}, 14, 14, this)),
      search_(new QLineEdit(this)),
      area_(new QStackedWidget(this)),
      types_(new QListView(this)),
      model_(new TypeListModel(this)),
      details_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("schemaExplorer"));
    top_loading_->setObjectName(QStringLiteral("schemaTopLoading"));
    fetch_->setObjectName(QStringLiteral("fetchSchemaButton"));
    search_->setObjectName(QStringLiteral("schemaSearchInput"));
    search_->setPlaceholderText(to_qt(search_types_placeholder));
    search_->setTextMargins(2, 2, 2, 2);
    area_->setObjectName(QStringLiteral("schemaArea"));
    types_->setObjectName(QStringLiteral("schemaTypeList"));
    details_->setObjectName(QStringLiteral("schemaDetails"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(5);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    top->addWidget(top_loading_, 0, Qt::AlignVCenter);
    top->addWidget(fetch_, 0, Qt::AlignVCenter);
    top->addWidget(search_, 1, Qt::AlignVCenter);
    column->addLayout(top);
    column->addWidget(make_rule(Qt::Horizontal, 5, this));
    column->addWidget(area_, 1);
    top_loading_->hide();

    QLabel* loading = make_label(to_qt(loading_schema_text), 14, area_);
    loading->setObjectName(QStringLiteral("schemaLoading"));
    loading->setAlignment(Qt::AlignCenter);
    auto* empty = new QWidget(area_);
    empty->setObjectName(QStringLiteral("schemaEmpty"));
    auto* empty_column = new QVBoxLayout(empty);
    empty_column->setSpacing(5);
    empty_column->addStretch(1);
    QLabel* none = make_label(to_qt(no_schema_text), 14, empty);
    QLabel* explain = make_label(to_qt(no_schema_hint), 12, empty);
    show_style(explain, 12, explorer_colors::section);
    for (QLabel* label : {none, explain}) {
        label->setAlignment(Qt::AlignCenter);
        empty_column->addWidget(label);
    }
    empty_column->addStretch(1);
    auto* loaded = new QWidget(area_);
    auto* row = new QHBoxLayout(loaded);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(types_, 2);
    row->addWidget(details_, 3);
    // In ExplorerArea order.
    area_->addWidget(loading);
    area_->addWidget(empty);
    area_->addWidget(loaded);

    types_->setModel(model_);
    types_->setItemDelegate(new TypeListDelegate(types_));
    types_->setUniformItemSizes(true);
    types_->setSelectionMode(QAbstractItemView::NoSelection);
    types_->setMouseTracking(true);
    types_->setFrameShape(QFrame::NoFrame);
    details_->setOpenLinks(false);
    details_->setFrameShape(QFrame::NoFrame);
    details_->document()->setDocumentMargin(10);

    connect(fetch_, &QPushButton::clicked, this, [this] { send_(m::FetchSchema{}); });
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { send_(m::SchemaSearchChanged{from_qt(text)}); });
    connect(types_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const std::string name = model_->name_at(index.row());
        if (name.empty()) return;
        GraphQLView pressed;  // only the selection decides the message
        pressed.selected_type = selected_;
        send_(type_entry_message(pressed, name));
    });
    connect(details_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() != QStringLiteral("field")) return;
        bool ok = false;
        const qsizetype number = url.path().toLongLong(&ok);
        if (ok && number >= 0 && static_cast<std::size_t>(number) < inserts_.size()) {
            send_(inserts_[static_cast<std::size_t>(number)]);
        }
    });
}

void SchemaExplorer::show_details(const GraphQLView& view, TypeListModel::SchemaKey key) {
    const QString button_colour = palette().color(QPalette::Button).name();
    auto shown = std::make_tuple(key, view.selected_type, button_colour);
    if (details_shown_ == shown) return;
    inserts_.clear();
    const QString content = std::visit(
        overloaded{
            [](const explorer_details::NoQueryType&) { return line(span(no_query_type_text, std::nullopt, 14)); },
            [](const explorer_details::Hint& hint) { return hint_html(hint); },
            [](const explorer_details::NotFound&) { return line(span(type_not_found_text, std::nullopt, 14)); },
            [&](const TypeDetails& details) {
                for (const FieldBlock& field : details.fields) inserts_.push_back(field.insert);
                return type_html(details, button_colour);
            },
        },
        explorer_details_model(*view.schema, view.selected_type));
    details_->setHtml(content);
    details_shown_ = std::move(shown);
}

void SchemaExplorer::render(const GraphQLView& view) {
    selected_ = view.selected_type;
    show_visible(top_loading_, view.schema_loading);
    show_visible(fetch_, !view.schema_loading);
    show_text(search_, to_qt(view.schema_search));
    const ExplorerArea area = explorer_area(view);
    if (area_->currentIndex() != static_cast<int>(area)) area_->setCurrentIndex(static_cast<int>(area));
    if (area != ExplorerArea::Loaded) return;
    const TypeListModel::SchemaKey key{view.fetch_generation, view.schema->types.data(), view.schema->types.size()};
    model_->show(*view.schema, key, view.schema_search);
    show_details(view, key);
}

}  // namespace brimlet::gui::graphql_tab
