#include "gui/kit/auth_page.hpp"

#include <QApplication>
#include <QHBoxLayout>

#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/retire.hpp"
#include "gui/kit/styles.hpp"
#include "util/overloaded.hpp"

namespace brimlet::gui {

namespace {

QString text_style(const auth_part::Text& text) {
    // The text's own colour comes after the box's paired one, so it wins.
    QString sheet = text.weak_box ? weak_box_style(QStringLiteral("QLabel")) : QString();
    sheet += QStringLiteral("QLabel { font-size: %1px;").arg(text.size);
    if (text.weak_box) sheet += QStringLiteral(" padding: 15px;");
    // In the shade that reads on what the text stands on, in the theme of the moment.
    if (text.color) {
        const TextBackground behind{text.weak_box ? QPalette::AlternateBase : QPalette::Window};
        sheet += QStringLiteral(" color: %1;").arg(readable_color(*text.color, QApplication::palette(), behind, text.size).name());
    }
    return sheet + QStringLiteral(" }");
}

// A field's label above its input, 4 pixels apart.
QVBoxLayout* labelled_column(QWidget* owner) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    return column;
}

QLabel* field_label(QWidget* owner) {
    QLabel* label = make_label(QString(), 12, owner);
    label->setObjectName(QStringLiteral("authFieldLabel"));
    return label;
}

QHBoxLayout* bare_row(QWidget* owner, int spacing) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

}  // namespace

AuthPage::AuthPage(EditAuth edit, AuthActions act, QWidget* parent)
    : QScrollArea(parent), send_(std::move(edit)), act_(std::move(act)), kind_(new QComboBox()), form_(new QVBoxLayout()) {
    setObjectName(QStringLiteral("authTab"));
    QVBoxLayout* column = scroll_page_column(this);
    QWidget* content = column->parentWidget();
    column->addWidget(make_label(QStringLiteral("Authentication Type"), 16, content));
    kind_->setObjectName(QStringLiteral("authKindPicker"));
    kind_->setAccessibleName(QStringLiteral("Authentication Type"));
    for (std::string_view label : auth_kind_labels) kind_->addItem(to_qt(label));
    column->addWidget(kind_, 0, Qt::AlignLeft);
    form_->setContentsMargins(0, 0, 0, 0);
    form_->setSpacing(10);
    column->addLayout(form_);
    column->addStretch(1);

    connect(kind_, &QComboBox::activated, this, [this](int index) {
        if (auto choice = choice_at(all_auth_types, index)) send_(auth_msg::AuthTypeSelected{*choice});
    });
}

AuthPage::PartWidgets AuthPage::make_part(std::size_t index, const AuthPart& part) {
    PartWidgets widgets;
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("authPart_") + to_qt(part.key));
    widgets.root = root;
    auto make_input = [&](QWidget* owner) {
        auto* input = new QLineEdit(owner);
        input->setObjectName(QStringLiteral("authInput_") + to_qt(part.key));
        connect(input, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            if (index >= parts_.size()) return;
            const AuthPart& current = parts_[index];
            const auth_part::Input* field = std::get_if<auth_part::Input>(&current.content);
            if (const auto* token = std::get_if<auth_part::TokenRow>(&current.content)) field = &token->input;
            if (field) send_(auth_msg::AuthFieldChanged{auth_text_edit(field->field, from_qt(text))});
        });
        return input;
    };
    auto on_click = [this, index](QPushButton* button) {
        connect(button, &QPushButton::clicked, this, [this, index] {
            if (index >= parts_.size()) return;
            std::visit(overloaded{
                           [&](const auth_part::Action& action) { act_(action.message); },
                           [&](const auth_part::TokenRow& token) { act_(token.copy_message); },
                           [&](const auth_part::PkceRow& pkce) {
                               send_(auth_msg::AuthFieldChanged{auth_field_edit::PkceToggled{!pkce.enabled}});
                           },
                           [](const auto&) {},
                       },
                       parts_[index].content);
        });
    };

    std::visit(
        overloaded{
            [&](const auth_part::Text&) {
                auto* row = bare_row(root, 0);
                widgets.label = new QLabel(root);
                widgets.label->setTextFormat(Qt::PlainText);
                row->addWidget(widgets.label, 0, Qt::AlignLeft);
                row->addStretch(1);
            },
            [&](const auth_part::Input&) {
                auto* column = labelled_column(root);
                widgets.field_label = field_label(root);
                widgets.input = make_input(root);
                widgets.field_label->setBuddy(widgets.input);
                column->addWidget(widgets.field_label);
                column->addWidget(widgets.input);
            },
            [&](const auth_part::LocationPicker&) {
                auto* row = bare_row(root, 10);
                auto* label = field_label(root);
                label->setText(QStringLiteral("Location:"));
                row->addWidget(label, 0, Qt::AlignVCenter);
                widgets.combo = new QComboBox(root);
                label->setBuddy(widgets.combo);
                widgets.combo->setObjectName(QStringLiteral("apiKeyLocationPicker"));
                widgets.combo->setAccessibleName(QStringLiteral("API Key Location"));
                for (ApiKeyLocation location : all_api_key_locations) {
                    widgets.combo->addItem(to_qt(api_key_location_label(location)));
                }
                connect(widgets.combo, &QComboBox::activated, this, [this](int i) {
                    if (auto choice = choice_at(all_api_key_locations, i)) {
                        send_(auth_msg::AuthFieldChanged{auth_field_edit::ApiKeyLocationSelected{*choice}});
                    }
                });
                row->addWidget(widgets.combo, 0, Qt::AlignLeft);
                row->addStretch(1);
            },
            [&](const auth_part::GrantTypeRow&) {
                auto* row = bare_row(root, 10);
                row->addWidget(make_label(QStringLiteral("OAuth 2.0"), 16, root), 0, Qt::AlignVCenter);
                widgets.combo = new QComboBox(root);
                widgets.combo->setObjectName(QStringLiteral("grantTypePicker"));
                widgets.combo->setAccessibleName(QStringLiteral("Grant Type"));
                for (GrantType grant : all_grant_types) widgets.combo->addItem(to_qt(grant_type_label(grant)));
                connect(widgets.combo, &QComboBox::activated, this, [this](int i) {
                    if (auto choice = choice_at(all_grant_types, i)) {
                        send_(auth_msg::AuthFieldChanged{auth_field_edit::GrantTypeSelected{*choice}});
                    }
                });
                row->addWidget(widgets.combo, 0, Qt::AlignVCenter);
                row->addStretch(1);
            },
            [&](const auth_part::PkceRow&) {
                auto* row = bare_row(root, 10);
                row->addWidget(make_label(QStringLiteral("PKCE:"), 14, root), 0, Qt::AlignVCenter);
                widgets.button = new QPushButton(root);
                widgets.button->setObjectName(QStringLiteral("pkceButton"));
                widgets.button->setStyleSheet(default_button_style());
                on_click(widgets.button);
                row->addWidget(widgets.button, 0, Qt::AlignVCenter);
                row->addStretch(1);
            },
            [&](const auth_part::Action& action) {
                auto* row = bare_row(root, 0);
                widgets.glyph_button = new GlyphButton(action.content, action.glyph_size, 14, root);
                widgets.glyph_button->setObjectName(QStringLiteral("authAction_") + to_qt(part.key));
                on_click(widgets.glyph_button);
                row->addWidget(widgets.glyph_button, 0, Qt::AlignLeft);
                row->addStretch(1);
            },
            [&](const auth_part::Rule&) {
                auto* row = bare_row(root, 0);
                row->addWidget(make_rule(Qt::Horizontal, 10, root));
            },
            [&](const auth_part::TokenRow&) {
                auto* column = labelled_column(root);
                widgets.field_label = field_label(root);
                column->addWidget(widgets.field_label);
                auto* row = new QHBoxLayout();
                row->setSpacing(4);
                column->addLayout(row);
                widgets.input = make_input(root);
                widgets.field_label->setBuddy(widgets.input);
                widgets.glyph_button = new GlyphButton({"copy", ""}, 14, 14, root);
                widgets.glyph_button->setObjectName(QStringLiteral("authCopy_") + to_qt(part.key));
                widgets.glyph_button->setToolTip(QStringLiteral("Copy ") + to_qt(std::get<auth_part::TokenRow>(part.content).input.placeholder));
                on_click(widgets.glyph_button);
                row->addWidget(widgets.input, 1, Qt::AlignVCenter);
                row->addWidget(widgets.glyph_button, 0, Qt::AlignVCenter);
            },
        },
        part.content);
    return widgets;
}

void AuthPage::show_part(PartWidgets& widgets, const AuthPart& part) {
    auto show_input = [&](const auth_part::Input& input) {
        const QLineEdit::EchoMode mode = input.masked ? QLineEdit::Password : QLineEdit::Normal;
        if (widgets.input->echoMode() != mode) widgets.input->setEchoMode(mode);
        const QString placeholder = to_qt(input.placeholder);
        if (widgets.input->placeholderText() != placeholder) widgets.input->setPlaceholderText(placeholder);
        if (widgets.field_label) show_text(widgets.field_label, to_qt(input.label));
        show_text(widgets.input, to_qt(input.value));
    };
    std::visit(overloaded{
                   [&](const auth_part::Text& text) {
                       show_text(widgets.label, to_qt(text.text));
                       const QString sheet = text_style(text);
                       if (widgets.label->styleSheet() != sheet) widgets.label->setStyleSheet(sheet);
                   },
                   [&](const auth_part::Input& input) { show_input(input); },
                   [&](const auth_part::LocationPicker& picker) {
                       show_index(widgets.combo, static_cast<int>(picker.current));
                   },
                   [&](const auth_part::GrantTypeRow& row) {
                       show_index(widgets.combo, static_cast<int>(row.current));
                   },
                   [&](const auth_part::PkceRow& pkce) {
                       show_text(widgets.button, pkce.enabled ? QStringLiteral("ON") : QStringLiteral("OFF"));
                       show_button_style(widgets.button, selected_or(pkce.enabled, default_button_style()));
                   },
                   [&](const auth_part::Action& action) { widgets.glyph_button->show_content(action.content); },
                   [](const auth_part::Rule&) {},
                   [&](const auth_part::TokenRow& token) { show_input(token.input); },
               },
               part.content);
}

void AuthPage::render(const Auth& auth) { render(auth_form_model(auth)); }

void AuthPage::render(AuthFormModel model) {
    show_index(kind_, static_cast<int>(model.kind_index));

    std::vector<std::string> keys;
    keys.reserve(model.parts.size());
    for (const AuthPart& part : model.parts) keys.push_back(part.key);
    // The keys name a part within one kind; a kind change always rebuilds.
    keys.push_back(std::to_string(model.kind_index));
    parts_ = std::move(model.parts);
    if (keys != keys_) {
        for (PartWidgets& widgets : widgets_) retire_widget(widgets.root);
        widgets_.clear();
        retire_widget(device_box_);
        device_box_ = nullptr;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            widgets_.push_back(make_part(i, parts_[i]));
            if (!parts_[i].in_device_box) {
                form_->addWidget(widgets_.back().root);
                continue;
            }
            // The device code's parts sit in a column of their own, closer together than the form's parts.
            if (!device_box_) {
                device_box_ = new QWidget();
                device_box_->setObjectName(QStringLiteral("deviceBox"));
                auto* column = new QVBoxLayout(device_box_);
                column->setContentsMargins(0, 0, 0, 0);
                column->setSpacing(8);
                form_->addWidget(device_box_);
            }
            device_box_->layout()->addWidget(widgets_.back().root);
        }
        keys_ = std::move(keys);
        refit_scroll_area(form_->parentWidget());
    }
    for (std::size_t i = 0; i < parts_.size(); ++i) show_part(widgets_[i], parts_[i]);
}

}  // namespace brimlet::gui
