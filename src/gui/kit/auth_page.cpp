/*
 * Shows an authentication form as a column of keyed parts and sends the user's edits and clicks
 * out through two callbacks, without changing its own model. A render puts the new parts in
 * parts_, lets rebuild match widgets to them when the form's shape changed, and then has show_part
 * write the current values. parts_ and widgets_ run in parallel by index, so they must agree
 * before a part is shown. Handlers hold a part's key and look the part up when the event comes.
 * Changes of the content's full height are announced by a signal.
 */
#include "gui/kit/auth_page.hpp"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>

#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/retire.hpp"
#include "gui/kit/styles.hpp"
#include "gui/kit/text_limits.hpp"
#include "gui/kit/wrapped_label.hpp"
#include "util/overloaded.hpp"

namespace brimlet::gui {

namespace {

// Built afresh each time the part is shown, so a changed palette is picked up by the next render.
// Size 13 with no box and no colour gives "QLabel { font-size: 13px; }".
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

// Starts empty: show_part fills the label from the model, except in make_location_picker, which
// sets a fixed text itself.
QLabel* field_label(QWidget* owner) {
    QLabel* label = make_label(QString(), 12, owner);
    label->setObjectName(QStringLiteral("authFieldLabel"));
    return label;
}

}  // namespace

// Builds the fixed frame: heading, type picker and an empty form_ above a stretch that keeps the
// form at the top of a tall page. No part exists until the first render. form_ is created without
// a parent and gets its owner from addLayout.
AuthPage::AuthPage(EditAuth edit, AuthActions act, QWidget* parent)
    : QScrollArea(parent), send_(std::move(edit)), act_(std::move(act)), kind_(new QComboBox()), form_(new QVBoxLayout()) {
    setObjectName(QStringLiteral("authTab"));
    QVBoxLayout* column = scroll_page_column(this);
    QWidget* content = column->parentWidget();
    column->addWidget(make_label(QStringLiteral("Authentication Type"), 16, content));
    kind_->setObjectName(QStringLiteral("authKindPicker"));
    kind_->setAccessibleName(QStringLiteral("Authentication Type"));
    // A label's position is its row in the picker, and the handler below reads that row as an
    // index into all_auth_types, so both lists must keep the same order.
    for (std::string_view label : auth_kind_labels) kind_->addItem(to_qt(label));
    column->addWidget(kind_, 0, Qt::AlignLeft);
    form_->setContentsMargins(margin::none);
    form_->setSpacing(gap::loose);
    column->addLayout(form_);
    column->addStretch(1);

    // activated fires for a choice by the user, not for an index set from code, so showing the
    // model's kind in render does not send a message back.
    connect(kind_, &QComboBox::activated, this, [this](int index) {
        if (auto choice = choice_at(all_auth_types, index)) send_(auth_msg::AuthTypeSelected{*choice});
    });
}

// The pointer goes into parts_ and holds only until the next render replaces that vector, so don't
// store it. Null means the key is no longer on the form. Keys must be unique, since the search
// stops at the first match.
const AuthPart* AuthPage::part_named(const std::string& key) const {
    auto found = std::ranges::find(parts_, key, &AuthPart::key);
    return found == parts_.end() ? nullptr : &*found;
}

QLineEdit* AuthPage::make_input(const std::string& key, QWidget* owner) {
    auto* input = new QLineEdit(owner);
    input->setObjectName(QStringLiteral("authInput_") + to_qt(key));
    // textEdited reports typing but not setText, so a value written by show_part does not return
    // as an edit. The key is captured by value because it outlives the part it came from.
    connect(input, &QLineEdit::textEdited, this, [this, key](const QString& text) {
        const AuthPart* current = part_named(key);
        if (!current) return;
        const auth_part::Input* field = std::get_if<auth_part::Input>(&current->content);
        // A token row wraps its input one level deeper; for a part that is neither kind, field
        // stays null and nothing is sent.
        if (const auto* token = std::get_if<auth_part::TokenRow>(&current->content)) field = &token->input;
        if (field) send_(auth_msg::AuthFieldChanged{auth_text_edit(field->field, from_qt(text))});
    });
    return input;
}

// The button reads what it does from the part as last shown, so a part that keeps its widgets keeps working.
void AuthPage::act_on_click(QPushButton* button, const std::string& key) {
    connect(button, &QPushButton::clicked, this, [this, key] {
        const AuthPart* current = part_named(key);
        if (!current) return;
        std::visit(overloaded{
                       [&](const auth_part::Action& action) { act_(action.message); },
                       [&](const auth_part::TokenRow& token) { act_(token.copy_message); },
                       [&](const auth_part::CopyRow& copy) { act_(copy.copy_message); },
                       [&](const auth_part::PkceRow& pkce) {
                           // Sends the opposite of the state last shown: with enabled true, a
                           // click sends PkceToggled{false}. The text on the button follows when a
                           // render brings the new state.
                           send_(auth_msg::AuthFieldChanged{auth_field_edit::PkceToggled{!pkce.enabled}});
                       },
                       [](const auto&) {},
                   },
                   current->content);
    });
}

void AuthPage::make_text(PartWidgets& widgets, const auth_part::Text& text) {
    if (text.weak_box) {
        widgets.label = new QLabel(widgets.root);
        // Without this, a QLabel guesses the format, and a text that looks like markup would be
        // drawn as rich text instead of literally.
        widgets.label->setTextFormat(Qt::PlainText);
        // The stretch takes up the spare width, so the box stays as wide as its text; the unboxed
        // label below takes the whole row instead, which gives it a width to wrap in.
        row(widgets.root, gap::none, {{widgets.label, 0, Qt::AlignLeft}, stretch()});
        return;
    }
    // A long status (a failure's whole text) wraps within the form instead of widening it.
    widgets.label = new WrappedLabel(QString(), widgets.root);
    widgets.label->setTextFormat(Qt::PlainText);
    row(widgets.root, gap::none, {{widgets.label, 1}});
}

void AuthPage::make_input_part(PartWidgets& widgets, const std::string& key) {
    widgets.field_label = field_label(widgets.root);
    widgets.input = make_input(key, widgets.root);
    widgets.field_label->setBuddy(widgets.input);
    column(widgets.root, gap::tight, {widgets.field_label, widgets.input});
}

void AuthPage::make_location_picker(PartWidgets& widgets) {
    auto* label = field_label(widgets.root);
    label->setText(QStringLiteral("Location:"));
    // The handler needs no part key, because the chosen location is all the message carries.
    widgets.combo = choice_picker(this, widgets.root, QStringLiteral("apiKeyLocationPicker"),
                                  QStringLiteral("API Key Location"), all_api_key_locations, api_key_location_label,
                                  [this](ApiKeyLocation location) {
                                      send_(auth_msg::AuthFieldChanged{auth_field_edit::ApiKeyLocationSelected{location}});
                                  });
    label->setBuddy(widgets.combo);
    row(widgets.root, gap::loose, {{label, 0, Qt::AlignVCenter}, {widgets.combo, 0, Qt::AlignLeft}, stretch()});
}

void AuthPage::make_grant_type_row(PartWidgets& widgets) {
    QLabel* title = make_label(QStringLiteral("OAuth 2.0"), 16, widgets.root);
    widgets.combo = choice_picker(this, widgets.root, QStringLiteral("grantTypePicker"), QStringLiteral("Grant Type"),
                                  all_grant_types, grant_type_label, [this](GrantType grant) {
                                      // The parts that belong to the chosen grant are not touched
                                      // here; they change when a render brings a new list of
                                      // parts.
                                      send_(auth_msg::AuthFieldChanged{auth_field_edit::GrantTypeSelected{grant}});
                                  });
    row(widgets.root, gap::loose, {{title, 0, Qt::AlignVCenter}, {widgets.combo, 0, Qt::AlignVCenter}, stretch()});
}

void AuthPage::make_pkce_row(PartWidgets& widgets, const std::string& key) {
    QLabel* title = make_label(QStringLiteral("PKCE:"), 14, widgets.root);
    // Created without text; show_part writes ON or OFF and the matching style.
    widgets.button = new QPushButton(widgets.root);
    widgets.button->setObjectName(QStringLiteral("pkceButton"));
    widgets.button->setStyleSheet(default_button_style());
    act_on_click(widgets.button, key);
    row(widgets.root, gap::loose, {{title, 0, Qt::AlignVCenter}, {widgets.button, 0, Qt::AlignVCenter}, stretch()});
}

void AuthPage::make_action(PartWidgets& widgets, const std::string& key, const auth_part::Action& action) {
    // The glyph size is taken once, at creation, while show_part refreshes the content and the
    // enabled state on later renders.
    widgets.glyph_button = new GlyphButton(action.content, action.glyph_size, 14, widgets.root);
    widgets.glyph_button->setObjectName(QStringLiteral("authAction_") + to_qt(key));
    act_on_click(widgets.glyph_button, key);
    row(widgets.root, gap::none, {{widgets.glyph_button, 0, Qt::AlignLeft}, stretch()});
}

// The input of the part, then a copy button beside it, under the part's label.
void AuthPage::add_copy_button(PartWidgets& widgets, const std::string& key, const QString& tooltip) {
    // The caller must have set field_label and input already; this method links the two and places
    // them in the layout.
    widgets.field_label->setBuddy(widgets.input);
    widgets.glyph_button = new GlyphButton({"copy", ""}, 14, 14, widgets.root);
    widgets.glyph_button->setObjectName(QStringLiteral("authCopy_") + to_qt(key));
    widgets.glyph_button->setToolTip(tooltip);
    act_on_click(widgets.glyph_button, key);
    // With no owner widget, the row is a bare layout, which the column below takes in under the
    // label.
    QHBoxLayout* input_row = row(nullptr, gap::tight,
                                 {{widgets.input, 1, Qt::AlignVCenter}, {widgets.glyph_button, 0, Qt::AlignVCenter}});
    column(widgets.root, gap::tight, {widgets.field_label, input_row});
}

void AuthPage::make_token_row(PartWidgets& widgets, const std::string& key, const auth_part::TokenRow& token) {
    widgets.field_label = field_label(widgets.root);
    widgets.input = make_input(key, widgets.root);
    // A placeholder of "Token" gives the tooltip "Copy Token". It is set at creation and not
    // refreshed by show_part.
    add_copy_button(widgets, key, QStringLiteral("Copy ") + to_qt(token.input.placeholder));
}

// Selectable and scrollable with the keyboard, but not editable: it shows what the program gave.
void AuthPage::make_copy_row(PartWidgets& widgets, const std::string& key) {
    widgets.field_label = field_label(widgets.root);
    widgets.field_label->setWordWrap(true);
    // Made directly rather than by make_input, so no edit handler is attached and the field sends
    // nothing.
    widgets.input = new QLineEdit(widgets.root);
    widgets.input->setObjectName(QStringLiteral("authText_") + to_qt(key));
    widgets.input->setReadOnly(true);
    // Lifted now, not when the style first polishes it: lifting sets the text again, which moves the cursor (and the
    // view) to its end.
    lift_length_limit(widgets.input);
    add_copy_button(widgets, key, QStringLiteral("Copy"));
}

// Creates the widgets for one part, mostly without values; render must call show_part afterwards.
// The root has no parent yet and gets one when rebuild adds it to a layout.
AuthPage::PartWidgets AuthPage::make_part(const AuthPart& part) {
    PartWidgets widgets;
    widgets.root = new QWidget();
    widgets.root->setObjectName(QStringLiteral("authPart_") + to_qt(part.key));
    std::visit(overloaded{
                   [&](const auth_part::Text& text) { make_text(widgets, text); },
                   [&](const auth_part::Input&) { make_input_part(widgets, part.key); },
                   [&](const auth_part::LocationPicker&) { make_location_picker(widgets); },
                   [&](const auth_part::GrantTypeRow&) { make_grant_type_row(widgets); },
                   [&](const auth_part::PkceRow&) { make_pkce_row(widgets, part.key); },
                   [&](const auth_part::Action& action) { make_action(widgets, part.key, action); },
                   [&](const auth_part::Rule&) { row(widgets.root, gap::none, {make_rule(Qt::Horizontal, 10, widgets.root)}); },
                   [&](const auth_part::TokenRow& token) { make_token_row(widgets, part.key, token); },
                   [&](const auth_part::CopyRow&) { make_copy_row(widgets, part.key); },
               },
               part.content);
    return widgets;
}

// The widgets must have been made for the same kind of content, because each branch uses pointers
// that only the matching maker sets. same_shape guarantees this for reused widgets by comparing
// the content's index.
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
                       // Setting a style sheet makes Qt polish the label again, so an unchanged
                       // one is skipped.
                       if (widgets.label->styleSheet() != sheet) widgets.label->setStyleSheet(sheet);
                   },
                   [&](const auth_part::Input& input) { show_input(input); },
                   [&](const auth_part::LocationPicker& picker) {
                       // The enum's number is used as the picker's row, so the list given to the
                       // picker must follow the enum's order, starting at zero. The grant type
                       // below relies on the same rule.
                       show_index(widgets.combo, static_cast<int>(picker.current));
                   },
                   [&](const auth_part::GrantTypeRow& row) {
                       show_index(widgets.combo, static_cast<int>(row.current));
                   },
                   [&](const auth_part::PkceRow& pkce) {
                       show_text(widgets.button, pkce.enabled ? QStringLiteral("ON") : QStringLiteral("OFF"));
                       show_button_style(widgets.button, selected_or(pkce.enabled, default_button_style()));
                   },
                   [&](const auth_part::Action& action) {
                       widgets.glyph_button->show_content(action.content);
                       // A button that goes off while it has the keyboard hands it to the page, which does not
                       // scroll, rather than to the next control.
                       if (!action.enabled && widgets.glyph_button->hasFocus()) setFocus(Qt::OtherFocusReason);
                       // Must come after the focus check, since Qt moves the focus on by itself
                       // once a focused button is disabled.
                       if (widgets.glyph_button->isEnabled() != action.enabled) {
                           widgets.glyph_button->setEnabled(action.enabled);
                       }
                   },
                   [](const auth_part::Rule&) {},
                   [&](const auth_part::TokenRow& token) { show_input(token.input); },
                   [&](const auth_part::CopyRow& copy) {
                       show_text(widgets.field_label, to_qt(copy.label));
                       // The start of the address says where it goes; the keyboard or a selection reaches the rest.
                       if (widgets.input->text() != to_qt(copy.text)) {
                           // The cursor is reset only along with a changed text, so a render that
                           // brings the same text leaves the user's selection and position alone.
                           show_text(widgets.input, to_qt(copy.text));
                           widgets.input->setCursorPosition(0);
                       }
                   },
               },
               part.content);
}

void AuthPage::render(const Auth& auth) { render(auth_form_model(auth)); }

namespace {

// Takes every item out of a layout, leaving its widgets where they are.
void empty_layout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
}

// Decides whether old widgets can serve a new part. Values are left out because show_part can
// write them: an Input going from "a" to "ab" matches, while the same key turning from Input into
// TokenRow does not and gets new widgets.
bool same_shape(const AuthPart& a, const AuthPart& b) {
    return a.key == b.key && a.content.index() == b.content.index() && a.in_device_box == b.in_device_box;
}

}  // namespace

// Expects parts_ to hold the new parts while widgets_ still belongs to the previous ones. It
// reuses widgets of the same shape, makes the missing ones, retires the rest and refills the
// layouts in the new order. Going from parts A, B, C to A, C, D keeps A and C, makes D and retires
// B.
void AuthPage::rebuild(const std::vector<AuthPart>& previous) {
    const int scrolled = verticalScrollBar()->value();
    std::vector<PartWidgets> kept(previous.size());
    for (std::size_t i = 0; i < previous.size() && i < widgets_.size(); ++i) kept[i] = widgets_[i];
    std::vector<PartWidgets> next;
    next.reserve(parts_.size());
    for (const AuthPart& part : parts_) {
        auto same = std::ranges::find_if(previous, [&](const AuthPart& old) { return same_shape(old, part); });
        const auto at = static_cast<std::size_t>(same - previous.begin());
        // The end check must stand first: for an unmatched part, at equals previous.size(), which
        // is out of range for kept.
        if (same != previous.end() && kept[at].root) {
            // Leaves an empty entry behind, so the loop below does not retire these widgets and no
            // second part can claim them.
            next.push_back(std::exchange(kept[at], {}));
        } else {
            next.push_back(make_part(part));
        }
    }
    // A part that goes while it has the keyboard hands it to the page, not to the next field down (which would
    // scroll the page there).
    QWidget* focused = QApplication::focusWidget();
    for (PartWidgets& gone : kept) {
        if (!gone.root) continue;
        if (focused && gone.root->isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
        retire_widget(gone.root);
    }
    // Reused roots must leave the layouts before they are added again, or they would keep their
    // old order.
    empty_layout(form_);
    if (device_box_) empty_layout(device_box_->layout());
    const bool device_parts = std::ranges::any_of(parts_, &AuthPart::in_device_box);
    if (!device_parts) {
        retire_widget(device_box_);
        device_box_ = nullptr;
    }
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (!parts_[i].in_device_box) {
            form_->addWidget(next[i].root);
            continue;
        }
        // The device code's parts sit in a column of their own, closer together than the form's parts.
        if (!device_box_) {
            device_box_ = new QWidget();
            device_box_->setObjectName(QStringLiteral("deviceBox"));
            column(device_box_, gap::regular);
        }
        // The box takes the place of the first device part, and later ones find it already there:
        // T, D1, D2, X becomes T, box, X. A box kept from before was taken out of form_ above, so
        // it is added again here.
        if (form_->indexOf(device_box_) < 0) form_->addWidget(device_box_);
        device_box_->layout()->addWidget(next[i].root);
    }
    // From here on widgets_ matches parts_ by index again, as the loop in render needs.
    widgets_ = std::move(next);
    refit_scroll_area(form_->parentWidget());
    // A scroll bar clamps its value to its range, so this follows the refit: restoring 300 where
    // the range now ends at 120 gives 120.
    verticalScrollBar()->setValue(scrolled);
}

void AuthPage::render(AuthFormModel model) {
    show_index(kind_, static_cast<int>(model.kind_index));

    // The new parts are in place before any widget is touched, since rebuild reads them from
    // parts_ and handlers look them up there.
    std::vector<AuthPart> previous = std::exchange(parts_, std::move(model.parts));
    // False when just values changed; then all widgets stay, and with them focus and cursor. A
    // different number of parts also counts as reshaped.
    const bool reshaped = !std::ranges::equal(previous, parts_, same_shape);
    if (reshaped) rebuild(previous);
    QWidget* reveal = nullptr;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const auto* text = std::get_if<auth_part::Text>(&parts_[i].content);
        // Must be compared before show_part writes the new text, after which the two would be
        // equal. A label just made is empty, so a first non-empty text counts as new. If several
        // texts changed, the last one is revealed.
        if (text && text->reveal && widgets_[i].label->text() != to_qt(text->text)) reveal = widgets_[i].root;
        show_part(widgets_[i], parts_[i]);
    }
    tell_whole_height();
    // A new outcome is brought into view, by this page or by the area the page stands in, once both have their
    // new sizes.
    if (reveal) {
        // With reveal as the timer's context, the call is dropped if that widget is destroyed
        // before the event loop gets to it.
        QTimer::singleShot(0, reveal, [reveal] {
            if (!reveal->isVisible()) return;
            // Goes from the inside out, so an inner area has scrolled before the one around it
            // works out where the widget stands.
            for (QWidget* up = reveal->parentWidget(); up; up = up->parentWidget()) {
                auto* area = qobject_cast<QScrollArea*>(up);
                if (!area || !area->widget()) continue;
                if (QLayout* layout = area->widget()->layout()) layout->activate();
                QEvent relayout(QEvent::LayoutRequest);
                // Sent rather than posted, so the area updates its scroll range at once; otherwise
                // ensureWidgetVisible would work with the old range.
                QCoreApplication::sendEvent(area, &relayout);
                area->ensureWidgetVisible(reveal, 0, 10);
            }
        });
    }
}

// The height the content needs, which may exceed the page's own. Wrapped labels take more lines in
// a narrower viewport, so the height is asked for the current width where the layout supports
// that.
int AuthPage::whole_height() const {
    QLayout* layout = widget()->layout();
    const int width = viewport()->width();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

void AuthPage::tell_whole_height() {
    const int height = whole_height();
    if (height == told_height_) return;
    // Stored before the signal goes out: if a listener resizes the page in response, resizeEvent
    // comes back here, finds the same height and stops.
    told_height_ = height;
    Q_EMIT whole_height_changed();
}

void AuthPage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A new width can wrap the labels differently and so change the height without a render.
    tell_whole_height();
}

}  // namespace brimlet::gui
