#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include "gui/graphql_tab/graphql_send.hpp"
#include "gui/graphql_tab/query_page.hpp"
#include "gui/graphql_tab/schema_explorer.hpp"
#include "gui/graphql_tab/top_bar.hpp"
#include "gui/kit/auth_page.hpp"
#include "gui/kit/code_editor.hpp"
#include "gui/kit/key_value_table_widget.hpp"
#include "gui/kit/response_area.hpp"

namespace brimlet::gui::graphql_tab {

// The GraphQL mode on screen: top bar, the plaintext-credentials warning, the operation row, the request tabs
// (Query, Variables, Headers, Authorization, Schema) and the response area. It keeps no state: render() shows
// the GraphQLView, and user input leaves only as GraphQLMessage values.
class GraphQLTabView : public QWidget {
    Q_OBJECT
public:
    explicit GraphQLTabView(SendGraphQL send, QWidget* parent = nullptr);
    void render(const GraphQLView& view);

    QueryPage* query_page() const { return query_; }
    SchemaExplorer* schema_explorer() const { return explorer_; }
    ResponseArea* response_area() const { return response_; }

    QSplitter* split() const { return split_; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SendGraphQL send_;
    TopBar* top_bar_;
    QWidget* open_question_;
    QWidget* warning_;
    QLineEdit* operation_;
    QLabel* validation_;
    QLabel* operation_label_;
    QTabBar* request_tabs_;
    QStackedWidget* request_pages_;
    QueryPage* query_;
    CodeEditor* variables_;
    KeyValueTableWidget* headers_;
    AuthPage* auth_;
    SchemaExplorer* explorer_;
    QSplitter* split_;
    ResponseArea* response_;
    bool schema_shown_ = false;
    // The request area's height as the user left it: for the editors' pages, then for the schema explorer.
    std::array<std::optional<int>, 2> remembered_request_height_;

    QHBoxLayout* build_operation_row();
    QWidget* build_request();
    void place_split();
    void remember_split();
};

}  // namespace brimlet::gui::graphql_tab
