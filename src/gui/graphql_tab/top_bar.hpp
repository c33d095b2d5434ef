#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "gui/graphql_tab/graphql_send.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/graphql_view/graphql_tab_view_model.hpp"

namespace brimlet::gui::graphql_tab {

// "POST", the endpoint, the timeout, the theme picker and the Send, Introspect, Prettify and Save buttons, with
// the save menu under Save while it is open.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(SendGraphQL send, QWidget* parent = nullptr);
    void render(const GraphQLView& view);
    // The open save menu with its Save button: what holds the keyboard there loses it when the menu closes.
    bool holds_save_focus(const QWidget* focus) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void place_save_menu();

    SendGraphQL send_;
    GlyphButton* save_button_ = nullptr;
    QLineEdit* endpoint_;
    QLineEdit* timeout_;
    QComboBox* theme_;
    std::vector<GlyphButton*> buttons_;
    std::vector<GraphQLMessage> button_messages_;
    QWidget* save_menu_;
    std::array<QPushButton*, 2> save_items_{};
    std::vector<SaveMenuItem> save_menu_items_;
};

}  // namespace brimlet::gui::graphql_tab
