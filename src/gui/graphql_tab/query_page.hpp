#pragma once

#include <string>
#include <vector>

#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/graphql_tab/graphql_send.hpp"
#include "gui/kit/code_editor.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"

namespace brimlet::gui::graphql_tab {

// The Query page: the query editor (right click: " Copy Query", " Validate") and, while there are completion
// suggestions, the box of suggestion buttons under it.
class QueryPage : public QWidget {
    Q_OBJECT
public:
    explicit QueryPage(SendGraphQL send, QWidget* parent = nullptr);
    void render(const GraphQLView& view);

    CodeEditor* editor() const { return editor_; }
    bool shows_suggestions() const { return !suggestions_box_->isHidden(); }
    // The right-click menu the editor would open now (tests look at it without a native popup).
    QMenu* build_menu();

private:
    SendGraphQL send_;
    CodeEditor* editor_;
    QWidget* suggestions_box_;
    QScrollArea* suggestions_scroll_;
    QVBoxLayout* suggestion_rows_;
    std::vector<std::string> suggestions_shown_;
};

}  // namespace brimlet::gui::graphql_tab
