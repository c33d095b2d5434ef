#pragma once

#include <optional>
#include <vector>

#include <QComboBox>
#include <QWidget>

#include "gui/kit/glyph_button.hpp"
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
    std::optional<shell_msg::CloseTab> close_message_;
    std::vector<std::int32_t> environment_ids_;
    GlyphButton* new_tab_;
    GlyphButton* close_tab_;
    GlyphButton* history_;
    GlyphButton* collections_;
    GlyphButton* theme_;
    QComboBox* mode_;
    QComboBox* environment_;
    GlyphButton* manage_environments_;
    GlyphButton* help_;
};

}  // namespace brimlet::gui
