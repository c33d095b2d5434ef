#include "gui/graphql_tab/schema_explorer.hpp"

#include <QKeyEvent>

#include "gui/graphql_tab/details_writer.hpp"
#include "gui/kit/focus_ring.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"

namespace brimlet::gui::graphql_tab {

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

    column(this, gap::snug,
           {row(nullptr, gap::loose,
                {{top_loading_, 0, Qt::AlignVCenter}, {fetch_, 0, Qt::AlignVCenter}, {search_, 1, Qt::AlignVCenter}}),
            make_rule(Qt::Horizontal, 5, this), {area_, 1}},
           margin::page);
    top_loading_->hide();
    // In ExplorerArea order.
    area_->addWidget(build_loading());
    area_->addWidget(build_empty());
    area_->addWidget(build_loaded());
    connect_actions();
}

QWidget* SchemaExplorer::build_loading() {
    QLabel* loading = make_label(to_qt(loading_schema_text), 14, area_);
    loading->setObjectName(QStringLiteral("schemaLoading"));
    loading->setAlignment(Qt::AlignCenter);
    return loading;
}

// No schema yet: what is missing and how to fetch it, in the middle of the area.
QWidget* SchemaExplorer::build_empty() {
    auto* empty = new QWidget(area_);
    empty->setObjectName(QStringLiteral("schemaEmpty"));
    QLabel* none = make_label(to_qt(no_schema_text), 14, empty);
    QLabel* explain = make_label(to_qt(no_schema_hint), 12, empty);
    show_style(explain, 12, explorer_colors::section);
    for (QLabel* label : {none, explain}) label->setAlignment(Qt::AlignCenter);
    column(empty, gap::snug, {stretch(), none, explain, stretch()}, margin::box);
    return empty;
}

// The types on the left, the chosen type's details on the right.
QWidget* SchemaExplorer::build_loaded() {
    auto* loaded = new QWidget(area_);
    row(loaded, gap::loose, {{types_, 2}, {details_, 3}});
    types_->setModel(model_);
    types_->setItemDelegate(new TypeListDelegate(types_));
    types_->setUniformItemSizes(true);
    types_->setSelectionMode(QAbstractItemView::NoSelection);
    types_->setMouseTracking(true);
    types_->setFrameShape(QFrame::NoFrame);
    // The list takes the keyboard in its turn and rings its current row itself; Enter and Space open that type.
    types_->setFocusPolicy(Qt::StrongFocus);
    types_->setProperty(own_focus_mark_property, true);
    types_->installEventFilter(this);
    details_->setOpenLinks(false);
    details_->installEventFilter(this);
    details_->setFrameShape(QFrame::NoFrame);
    details_->document()->setDocumentMargin(10);
    return loaded;
}

void SchemaExplorer::connect_actions() {
    connect(fetch_, &QPushButton::clicked, this, [this] { send_(graphql_msg::FetchSchema{}); });
    connect(search_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(graphql_msg::SchemaSearchChanged{from_qt(text)}); });
    connect(types_, &QListView::clicked, this, [this](const QModelIndex& index) { open_type(index.row()); });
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
    auto drawn_from = std::make_tuple(key, view.selected_type, button_colour);
    if (details_key_ == drawn_from) return;
    const bool same_colour = details_key_ && std::get<2>(*details_key_) == button_colour;
    details_key_ = std::move(drawn_from);
    ExplorerDetails details = explorer_details_model(*view.schema, view.selected_type);
    // A new schema often shows the same (the hint with the same roots): nothing to lay out again.
    if (same_colour && details_shown_ == details) return;
    write_shown_details(std::move(details));
}

void SchemaExplorer::write_shown_details(ExplorerDetails details) {
    inserts_.clear();
    if (const auto* type = std::get_if<TypeDetails>(&details)) {
        for (const FieldBlock& field : type->fields) inserts_.push_back(field.insert);
    }
    // Written into a fresh document: writing into the shown one would drag the pane's cursor to the end, and the
    // pane would lay out every line to scroll there. A new type is read from its heading.
    QTextDocument* old = details_->document();
    auto* document = new QTextDocument(details_);
    document->setDefaultFont(old->defaultFont());
    document->setDocumentMargin(old->documentMargin());
    write_details(document, details, palette().color(QPalette::Button), details_->palette().color(QPalette::Base));
    // The previous document may be the one whose link was just clicked: it goes once the click has returned.
    if (old->parent() == details_) {
        old->setParent(this);
        old->deleteLater();
    }
    details_->setDocument(document);
    details_shown_ = std::move(details);
}

void SchemaExplorer::open_type(int row) {
    const std::string name = model_->name_at(row);
    if (name.empty()) return;
    send_(type_entry_message(selected_, name));
}

namespace {

bool presses_enter_or_space(const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return (enter || key.key() == Qt::Key_Space) && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

bool SchemaExplorer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == types_ && presses_enter_or_space(*key)) {
            if (!key->isAutoRepeat() && types_->currentIndex().isValid()) open_type(types_->currentIndex().row());
            return true;
        }
        // A field's link answers Space as it answers Enter: the pane is asked to follow the link it has the
        // keyboard on.
        if (watched == details_ && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
            details_->textCursor().charFormat().isAnchor()) {
            if (!key->isAutoRepeat()) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(details_, &enter);
            }
            return true;
        }
    }
    // A theme switch changes no view, so nothing renders: the details' colours, fixed when written, are written
    // again once the details pane has the new palette.
    if (watched == details_ && event->type() == QEvent::PaletteChange && details_shown_ && details_key_) {
        std::get<2>(*details_key_) = palette().color(QPalette::Button).name();
        write_shown_details(*details_shown_);
    }
    return QWidget::eventFilter(watched, event);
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
