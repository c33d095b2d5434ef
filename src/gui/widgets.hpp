#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/message_fwd.hpp"
#include "ui/views/common/view_color.hpp"

namespace brimlet::gui {

// How the widgets hand a user's action to the update loop.
using Emit = std::function<void(Message)>;

QString to_qt(std::string_view text);
// A user's text as a tab title or button label: its "&" shown as itself, never as the next letter's shortcut mark.
QString label_text(std::string_view text);
QColor qt_color(ViewColor color);

// The choice at a picker's or tab bar's index, in the order its items were added; none outside the list.
template <typename Choices>
std::optional<typename Choices::value_type> choice_at(const Choices& choices, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= choices.size()) return std::nullopt;
    return choices[static_cast<std::size_t>(index)];
}

// Where `value` stands among `choices`, the list its picker's rows were made from; -1 (no row) when it is not there.
template <typename Choices>
int choice_index(const Choices& choices, const typename Choices::value_type& value) {
    const auto found = std::ranges::find(choices, value);
    return found == std::ranges::end(choices) ? -1 : static_cast<int>(found - std::ranges::begin(choices));
}

// A picker of `choices`, each shown by `label`, that hands the one the user picks to `picked`.
template <typename Choices, typename Label, typename Picked>
QComboBox* choice_picker(QObject* context, QWidget* owner, const QString& name, const QString& accessible_name,
                         const Choices& choices, Label label, Picked picked) {
    auto* combo = new QComboBox(owner);
    combo->setObjectName(name);
    combo->setAccessibleName(accessible_name);
    for (const auto& choice : choices) combo->addItem(to_qt(label(choice)));
    QObject::connect(combo, &QComboBox::activated, context, [choices, picked](int index) {
        if (auto choice = choice_at(choices, index)) picked(*choice);
    });
    return combo;
}

// Setters that leave a widget alone when it already shows the value (focus, cursor and selection stay) and that
// raise no user signal.
void show_text(QLineEdit* edit, const QString& text);
void show_text(QLabel* label, const QString& text);
void show_text(QAbstractButton* button, const QString& text);
void show_items(QComboBox* combo, const QStringList& items);

}  // namespace brimlet::gui
