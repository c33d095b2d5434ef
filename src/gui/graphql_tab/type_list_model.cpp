/*
 * Feeds the explorer's type list and paints each row as a button. show() copies names and kinds
 * into entries_ when the schema key changes, while a search only replaces rows_, which holds
 * indices into entries_. data() and name_at() both go from a row through rows_ to an entry, so the
 * two vectors must always come from the same schema. The delegate gets the tag, colour and name
 * back through the model's roles and keeps no state of its own.
 */
#include "gui/graphql_tab/type_list_model.hpp"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

#include "gui/kit/focus_ring.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/widgets.hpp"
#include "ui/views/graphql_view/schema_explorer_view_model.hpp"

namespace brimlet::gui::graphql_tab {

namespace {

// The tag and colour of each kind, made once for every list.
struct KindLook {
    QString tag;
    QColor colour;
};

// The table is built on the first call and shared from then on. A kind beyond the table takes the
// last look: 9 becomes min(9, 7) = 7.
const KindLook& kind_look(TypeKind kind) {
    static const std::array<KindLook, 8> looks = [] {
        std::array<KindLook, 8> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const auto kind = static_cast<TypeKind>(i);
            made[i] = {to_qt(type_kind_tag(kind)), qt_color(type_kind_color(kind))};
        }
        return made;
    }();
    return looks[std::min(static_cast<std::size_t>(kind), looks.size() - 1)];
}

}  // namespace

TypeListModel::TypeListModel(QObject* parent) : QAbstractListModel(parent) {}

// The key stands for the content of the schema: under an unchanged key the entries are not read
// again, so a caller must pass a new key whenever the types change.
void TypeListModel::show(const SchemaInfo& schema, SchemaKey key, const std::string& search) {
    const bool new_schema = key_ != key;
    if (!new_schema && search == search_) return;
    std::vector<std::size_t> rows = matching_type_indices(schema, search);
    // A longer search may match the same types. Skipping the reset then lets the view keep its
    // current row and scroll position.
    if (!new_schema && rows == rows_) {
        search_ = search;
        return;
    }
    // Both vectors change inside one reset, as old rows could point past the end of a shorter new
    // entries_.
    beginResetModel();
    if (new_schema) {
        entries_.clear();
        entries_.reserve(schema.types.size());
        // Entries keep the order of schema.types, which the indices in rows_ count by.
        for (const TypeInfo& type : schema.types) entries_.push_back({to_qt(type.name), type.kind});
        key_ = key;
    }
    rows_ = std::move(rows);
    search_ = search;
    endResetModel();
}

// Dropping the key makes the next show() read its schema in full, even one shown before.
void TypeListModel::clear() {
    if (!key_ && rows_.empty()) return;
    beginResetModel();
    entries_.clear();
    rows_.clear();
    key_.reset();
    search_.clear();
    endResetModel();
}

// A flat list: a valid parent is itself a row and has no children.
int TypeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// With rows_ = {2, 5}, row 1 shows entries_[5]. A row out of range or an unhandled role gives an
// empty QVariant.
QVariant TypeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
    const Entry& entry = entries_[rows_[static_cast<std::size_t>(index.row())]];
    switch (role) {
        case Qt::DisplayRole: return entry.name;
        case TagRole: return kind_look(entry.kind).tag;
        case ColourRole: return kind_look(entry.kind).colour;
        default: return {};
    }
}

// An empty name means there is no such row; the explorer's open_type() then sends nothing.
std::string TypeListModel::name_at(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
    return entries_[rows_[static_cast<std::size_t>(row)]].name.toStdString();
}

namespace {

QFont sized(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

void TypeListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionButton button;
    // One pixel off the top and bottom leaves a gap of two between neighbouring buttons.
    button.rect = option.rect.adjusted(0, 1, 0, -1);
    button.palette = option.palette;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (option.state & QStyle::State_MouseOver) button.state |= QStyle::State_MouseOver;
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, option.widget);

    const QFont tag_font = sized(option.font, 11);
    const QFont name_font = sized(option.font, 13);
    const QString tag = index.data(TypeListModel::TagRole).toString();
    const QRect inner = button.rect.adjusted(10, 5, -10, -5);
    painter->save();
    painter->setFont(tag_font);
    const QColor named = index.data(TypeListModel::ColourRole).value<QColor>();
    painter->setPen(readable_color({static_cast<float>(named.redF()), static_cast<float>(named.greenF()),
                                    static_cast<float>(named.blueF())},
                                   option.palette.color(QPalette::Button), tag_font.pixelSize()));
    painter->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, tag);
    // Measured in the tag's own font, since the name starts right after it: a tag 40 pixels wide
    // puts the name 45 pixels into the inner rectangle.
    const int tag_width = QFontMetrics(tag_font).horizontalAdvance(tag);
    painter->setFont(name_font);
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(inner.adjusted(tag_width + 5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
    // The keyboard's row, which Enter or Space opens.
    if (option.state & QStyle::State_HasFocus) draw_focus_ring(painter, button.rect, option.palette);
}

QSize TypeListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every entry has the same height, so the list can lay out thousands of them without asking each.
    return {200, QFontMetrics(sized(option.font, 13)).height() + 12};
}

}  // namespace brimlet::gui::graphql_tab
