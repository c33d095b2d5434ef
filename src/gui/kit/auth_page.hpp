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

// The Authorization page: the kind picker and the form of the current kind. A part keeps its widgets while the
// form shows it, whatever comes and goes around it, so the keyboard stays where it was and the page keeps its
// scroll position.
class AuthPage : public QScrollArea {
    Q_OBJECT
public:
    using EditAuth = std::function<void(AuthMessage)>;
    using AuthActions = std::function<void(AuthAction)>;  // the OAuth 2.0 buttons
    AuthPage(EditAuth edit, AuthActions act, QWidget* parent = nullptr);
    void render(const Auth& auth);
    // The same with the form decided by the caller (a tab that draws some kinds its own way).
    void render(AuthFormModel model);
    // The height that shows the whole form at the page's width, for a container that gives it the room it needs.
    int whole_height() const;

Q_SIGNALS:
    void whole_height_changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void tell_whole_height();
    struct PartWidgets {
        QWidget* root = nullptr;
        QLabel* label = nullptr;
        QLabel* field_label = nullptr;  // an input's label
        QLineEdit* input = nullptr;
        QComboBox* combo = nullptr;
        QPushButton* button = nullptr;
        GlyphButton* glyph_button = nullptr;
    };
    // One builder per kind of part.
    PartWidgets make_part(const AuthPart& part);
    QLineEdit* make_input(const std::string& key, QWidget* owner);
    void act_on_click(QPushButton* button, const std::string& key);
    void make_text(PartWidgets& widgets, const auth_part::Text& text);
    void make_input_part(PartWidgets& widgets, const std::string& key);
    void make_location_picker(PartWidgets& widgets);
    void make_grant_type_row(PartWidgets& widgets);
    void make_pkce_row(PartWidgets& widgets, const std::string& key);
    void make_action(PartWidgets& widgets, const std::string& key, const auth_part::Action& action);
    void make_token_row(PartWidgets& widgets, const std::string& key, const auth_part::TokenRow& token);
    void make_copy_row(PartWidgets& widgets, const std::string& key);
    void add_copy_button(PartWidgets& widgets, const std::string& key, const QString& tooltip);
    void show_part(PartWidgets& widgets, const AuthPart& part);
    const AuthPart* part_named(const std::string& key) const;
    void rebuild(const std::vector<AuthPart>& previous);

    EditAuth send_;
    AuthActions act_;
    QComboBox* kind_;
    QVBoxLayout* form_;
    std::vector<AuthPart> parts_;  // the parts last shown; buttons read their messages from here
    std::vector<PartWidgets> widgets_;
    QWidget* device_box_ = nullptr;
    int told_height_ = -1;
};

}  // namespace brimlet::gui
