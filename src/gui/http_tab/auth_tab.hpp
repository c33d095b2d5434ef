#pragma once

#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/http_tab/tab_message.hpp"
#include "gui/kit/glyph_button.hpp"
#include "ui/views/http_request_view/auth_view_model.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet::gui::http_tab {

// The Authorization page: the kind picker and the form of the current kind. The form's widgets are rebuilt
// only when its parts change (another kind, grant type or device state), so typing keeps its focus.
class AuthTab : public QScrollArea {
    Q_OBJECT
public:
    explicit AuthTab(SendMessage send, QWidget* parent = nullptr);
    void render(const HttpRequestView& tab);

private:
    struct PartWidgets {
        QWidget* root = nullptr;
        QLabel* label = nullptr;
        QLineEdit* input = nullptr;
        QComboBox* combo = nullptr;
        QPushButton* button = nullptr;
        GlyphButton* glyph_button = nullptr;
    };
    PartWidgets make_part(std::size_t index, const AuthPart& part);
    void show_part(PartWidgets& widgets, const AuthPart& part);

    SendMessage send_;
    QComboBox* kind_;
    QVBoxLayout* form_;
    std::vector<std::string> keys_;
    std::vector<AuthPart> parts_;  // the parts last shown; buttons read their messages from here
    std::vector<PartWidgets> widgets_;
    QWidget* device_box_ = nullptr;
};

}  // namespace brimlet::gui::http_tab
