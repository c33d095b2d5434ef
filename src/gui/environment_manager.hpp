#pragma once

#include <cstdint>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "gui/kit/key_value_table_widget.hpp"
#include "gui/kit/glyph_button.hpp"
#include "gui/widgets.hpp"
#include "ui/views/root_view_model.hpp"

namespace brimlet::gui {

// The environment manager, which fills the window while it is open. The variable rows scroll in their own area, so
// the form and its buttons keep their place whatever the number of rows; in a window too small for the form the
// whole screen scrolls, and the manager never makes the window ask for more room. Escape closes it.
class EnvironmentManagerScreen : public QWidget {
    Q_OBJECT
public:
    EnvironmentManagerScreen(Emit send, QWidget* parent = nullptr);
    void render(const EnvironmentManagerModel& model, const KeyValueTable& variables);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void send_environment(EnvironmentMessage message);

    Emit send_;
    std::vector<std::int32_t> environment_ids_;
    std::int32_t edited_id_ = 0;
    QComboBox* picker_;
    QWidget* editor_;
    QLineEdit* name_;
    QLineEdit* endpoint_;
    KeyValueTableWidget* variables_;
    GlyphButton* delete_;
    QWidget* confirm_;
    QPushButton* cancel_delete_ = nullptr;
    GlyphButton* save_;
    GlyphButton* load_;
    GlyphButton* export_;
    QLineEdit* new_name_;
    GlyphButton* create_;
    GlyphButton* close_;
};

}  // namespace brimlet::gui
