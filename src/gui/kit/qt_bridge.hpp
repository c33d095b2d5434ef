#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QString>
#include <QStringList>

#include "gui/widgets.hpp"
#include "ui/views/common/view_color.hpp"

namespace brimlet::gui {

std::string from_qt(const QString& text);
ViewColor view_color(const QColor& color);
// "rgba(...)" for style sheets.
QString css_color(ViewColor color);

// More setters in the manner of show_text (gui/widgets.hpp).
void show_index(QComboBox* combo, int index);
// Selects `value` in a picker whose rows were made from `choices` (choice_picker): rows and selection come from
// the one list, so a value added to it cannot select another value's row.
template <typename Choices>
void show_choice(QComboBox* combo, const Choices& choices, const typename Choices::value_type& value) {
    show_index(combo, choice_index(choices, value));
}
void show_visible(QWidget* widget, bool visible);
// What a coloured text is read against: a colour of the theme's palette, with an optional tint laid over it
// (a warning box's amber at 15%).
struct TextBackground {
    QPalette::ColorRole role = QPalette::Window;
    std::optional<ViewColor> tint = std::nullopt;
};
// The named colour as the theme shows a text of that pixel size in it on that background: itself where it reads
// (readable_contrast_for: 4.5:1, more for small text), otherwise moved just far enough from the background.
QColor readable_color(ViewColor named, const QPalette& palette, TextBackground background, int pixel_size);
QColor readable_color(ViewColor named, const QColor& background, int pixel_size);

// A label's pixel size and colour (absent: the palette's text colour), set only when they change. A named colour
// is shown readable on its background in the theme of the moment, and again after a theme switch
// (recolour_named_texts).
void show_style(QLabel* label, int pixel_size, std::optional<ViewColor> color = std::nullopt,
                TextBackground background = {});
// A button's text in a named colour, readable on its face (or the given background) at its font's size, also after
// a theme switch.
void show_named_color(QAbstractButton* button, ViewColor color, TextBackground background = {QPalette::Button});
// Shows every label's and button's named colour for the application's palette; the theme switch calls it.
void recolour_named_texts();

// Whether the lines on screen stand for `rows`, one by one (both carry the row's `id`); else they are rebuilt.
template <typename Line, typename Row>
bool same_ids(const std::vector<Line>& lines, const std::vector<Row>& rows) {
    return std::ranges::equal(lines, rows, {}, &Line::id, &Row::id);
}

// After rows were added to or removed from a widget inside a resizable scroll area: lets the area size its
// content to the new rows (it learns of them only when asked).
void refit_scroll_area(QWidget* inside);

// The column of a page that scrolls in `area` (margins 20, spacing 15); the area sizes it and draws no frame.
// The column's widget is the page's content.
QVBoxLayout* scroll_page_column(QScrollArea* area);

QLabel* make_label(const QString& text, int pixel_size, QWidget* parent = nullptr);
// The same for text that wraps at word boundaries (a WrappedLabel).
QLabel* make_wrapped_label(const QString& text, int pixel_size, QWidget* parent = nullptr);
// A horizontal or vertical line `thickness` pixels tall or wide.
QWidget* make_rule(Qt::Orientation orientation, int thickness, QWidget* parent = nullptr);

}  // namespace brimlet::gui
