#pragma once

#include <optional>
#include <vector>

#include <QComboBox>
#include <QWidget>

#include "gui/widgets.hpp"
#include "ui/views/root_view_model.hpp"

namespace brimlet::gui {

// The header row: new and close tab, then the toolbar (panels, theme, mode, environment, help). When the column
// is narrower than the row, the rest of the row continues on a further line, so no control is cut off.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    HeaderBar(Emit send, QWidget* parent = nullptr);
    void render(const HeaderModel& model);

private:
    Emit send_;
    std::optional<shell_message::CloseTab> close_message_;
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
