#pragma once

#include <initializer_list>

#include <QBoxLayout>
#include <QMargins>
#include <QWidget>

namespace brimlet::gui {

// The sizes layouts use, in logical pixels.
namespace gap {
inline constexpr int none = 0;      // parts that join: a tab bar and its pages, a pane and its bar
inline constexpr int hairline = 2;  // a line and its caption
inline constexpr int tight = 4;     // parts of one control group
inline constexpr int snug = 5;      // the lines of one message; a bar and the pane it heads
inline constexpr int close = 6;     // a label beside its field
inline constexpr int regular = 8;   // controls of one row or column
inline constexpr int loose = 10;    // groups of a toolbar
inline constexpr int roomy = 15;    // the fields of a form
inline constexpr int section = 20;  // the parts of a screen
}  // namespace gap

namespace margin {
inline constexpr QMargins none{0, 0, 0, 0};
inline constexpr QMargins button_row{0, 5, 0, 5};  // above and below a row of buttons
inline constexpr QMargins dropdown{4, 4, 4, 4};    // inside a list that drops over the page
inline constexpr QMargins menu{5, 5, 5, 5};        // inside a menu that hangs under its button
inline constexpr QMargins bar{8, 4, 8, 4};         // inside a slim bar over a pane
inline constexpr QMargins box{8, 8, 8, 8};         // inside a box or a side panel
inline constexpr QMargins page{10, 10, 10, 10};    // around a tab's content
inline constexpr QMargins toast{12, 12, 12, 12};   // inside a floating notice
inline constexpr QMargins screen{20, 20, 20, 20};  // around a whole-window screen

// `around` without its top or bottom: for a part that runs on into its neighbour there.
constexpr QMargins open_top(QMargins around) { return {around.left(), 0, around.right(), around.bottom()}; }
constexpr QMargins open_bottom(QMargins around) { return {around.left(), around.top(), around.right(), 0}; }
}  // namespace margin

// One entry of a row or column: a widget or a nested layout with its stretch and alignment, or blank space.
struct LayoutItem {
    LayoutItem(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {})
        : widget(widget), stretch(stretch), alignment(alignment) {}
    LayoutItem(QLayout* layout, int stretch = 0) : layout(layout), stretch(stretch) {}

    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    int stretch = 0;
    Qt::Alignment alignment;
    bool blank = false;
};

// Blank space that takes `factor` shares of what is left.
LayoutItem stretch(int factor = 1);

void add_items(QBoxLayout* layout, std::initializer_list<LayoutItem> items);

// A row or column of the items, laid out on `owner` (null: a layout to nest).
QHBoxLayout* row(QWidget* owner, int spacing, std::initializer_list<LayoutItem> items = {},
                 QMargins margins = margin::none);
QVBoxLayout* column(QWidget* owner, int spacing, std::initializer_list<LayoutItem> items = {},
                    QMargins margins = margin::none);

}  // namespace brimlet::gui
