#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <QAbstractListModel>
#include <QColor>
#include <QStyledItemDelegate>

#include "ui/views/graphql_view/schema_model.hpp"

namespace brimlet::gui::graphql_tab {

// The explorer's type list as an item model: the names and kinds of one schema are read once, and a search
// changes only which of them are rows.
class TypeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TagRole = Qt::UserRole + 1, ColourRole };

    // Which schema is shown: it changes with every fetch, so a new schema is read again even at the same address.
    using SchemaKey = std::tuple<std::uint64_t, const void*, std::size_t>;

    explicit TypeListModel(QObject* parent = nullptr);
    void show(const SchemaInfo& schema, SchemaKey key, const std::string& search);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The type name of a row.
    std::string name_at(int row) const;

private:
    struct Entry {
        QString name;
        TypeKind kind = TypeKind::Scalar;
    };
    std::vector<Entry> entries_;
    std::vector<std::size_t> rows_;
    std::optional<SchemaKey> key_;
    std::string search_;
};

// Draws an entry as a button holding the kind in brackets (size 11, the kind's colour) and the name (size 13).
class TypeListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace brimlet::gui::graphql_tab
