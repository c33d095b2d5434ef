#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QWidget>

#include "gui/graphql_tab/graphql_send.hpp"
#include "gui/graphql_tab/type_list_model.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/graphql_view/schema_explorer_view_model.hpp"

namespace brimlet::gui::graphql_tab {

// The Schema page: Fetch Schema and the type search above the type list and the details of the selected type.
// Clicking a field in the details inserts it into the query.
class SchemaExplorer : public QWidget {
    Q_OBJECT
public:
    explicit SchemaExplorer(SendGraphQL send, QWidget* parent = nullptr);
    void render(const GraphQLView& view);

    QListView* type_list() const { return types_; }
    QTextBrowser* details() const { return details_; }
    TypeListModel* type_model() const { return model_; }

private:
    QWidget* build_loading();
    QWidget* build_empty();
    QWidget* build_loaded();
    void connect_actions();
    void show_details(const GraphQLView& view, TypeListModel::SchemaKey key);
    void write_shown_details(ExplorerDetails details);
    void open_type(int row);
    bool eventFilter(QObject* watched, QEvent* event) override;

    SendGraphQL send_;
    QLabel* top_loading_;
    GlyphButton* fetch_;
    QLineEdit* search_;
    QStackedWidget* area_;
    QListView* types_;
    TypeListModel* model_;
    QTextBrowser* details_;
    std::optional<std::string> selected_;  // as last rendered: pressing it again deselects
    // What the details were last drawn from (schema, selection, button colour) and what they show.
    std::optional<std::tuple<TypeListModel::SchemaKey, std::optional<std::string>, QString>> details_key_;
    std::optional<ExplorerDetails> details_shown_;
    std::vector<graphql_message::InsertField> inserts_;  // of the fields shown, by their link number
};

}  // namespace brimlet::gui::graphql_tab
