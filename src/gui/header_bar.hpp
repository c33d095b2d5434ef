#pragma once

#include <optional>
#include <vector>

#include <QComboBox>
#include <QWidget>

#include "gui/widgets.hpp"
#include "ui/views/root_view_model.hpp"

namespace brimlet::gui {

// The header row: new and close tab, then the toolbar (panels, theme, mode, environment, help).
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    HeaderBar(Emit send, QWidget* parent = nullptr);
    void render(const HeaderModel& model);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The row keeps its natural width and is clipped at the right when the column is narrower.
    void place_row();

    Emit send_;
    QWidget* row_;
    std::optional<Message> close_message_;
    std::vector<std::int32_t> environment_ids_;
    IconButton* new_tab_;
    IconButton* close_tab_;
    IconButton* history_;
    IconButton* collections_;
    IconButton* theme_;
    QComboBox* mode_;
    QComboBox* environment_;
    IconButton* manage_environments_;
    IconButton* help_;
};

}  // namespace brimlet::gui
