#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/kit/glyph_button.hpp"
#include "ui/views/common/auth_form_model.hpp"

namespace brimlet::gui {

// The Authorization page: the kind picker and the form of the current kind. The form's widgets are rebuilt
// only when its parts change (another kind, grant type or device state), so typing keeps its focus.
class AuthPage : public QScrollArea {
    Q_OBJECT
public:
    using EditAuth = std::function<void(AuthMessage)>;
    using AuthActions = std::function<void(AuthAction)>;  // the OAuth 2.0 buttons
    AuthPage(EditAuth edit, AuthActions act, QWidget* parent = nullptr);
    void render(const Auth& auth);
    // The same with the form decided by the caller (a tab that draws some kinds its own way).
    void render(AuthFormModel model);

private:
    struct PartWidgets {
        QWidget* root = nullptr;
        QLabel* label = nullptr;
        QLabel* field_label = nullptr;  // an input's label
        QLineEdit* input = nullptr;
        QComboBox* combo = nullptr;
        QPushButton* button = nullptr;
        GlyphButton* glyph_button = nullptr;
    };
    PartWidgets make_part(std::size_t index, const AuthPart& part);
    QLineEdit* make_input(std::size_t index, const AuthPart& part, QWidget* owner);
    void on_click(std::size_t index, QPushButton* button);
    void make_location_row(PartWidgets& widgets);
    void make_grant_type_row(PartWidgets& widgets);
    void make_token_row(std::size_t index, const AuthPart& part, const auth_part::TokenRow& token, PartWidgets& widgets);
    void show_part(PartWidgets& widgets, const AuthPart& part);

    EditAuth send_;
    AuthActions act_;
    QComboBox* kind_;
    QVBoxLayout* form_;
    std::vector<std::string> keys_;
    std::vector<AuthPart> parts_;  // the parts last shown; buttons read their messages from here
    std::vector<PartWidgets> widgets_;
    QWidget* device_box_ = nullptr;
};

}  // namespace brimlet::gui
