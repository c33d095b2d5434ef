#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBoxLayout>
#include <QWidget>

#include "gui/kit/qt_bridge.hpp"
#include "gui/kit/retire.hpp"

namespace brimlet::gui {

// The keyboard was on `focused`, in a line that goes: it moves to the control of the same name in `heir` (the line
// now standing in that place), or to `fallback` when there is no heir. Set before the line leaves, so Qt never
// walks its focus chain to the next control, which in a scroll area scrolls the list to it.
void hand_keyboard_over(QWidget* focused, QWidget* heir, QWidget* fallback);

// Brings the lines of a list in step with its rows, by id: the line of a row that stays keeps its widgets, and with
// them the keyboard and the place the list is scrolled to; lines of rows that went are retired, lines of new rows
// are made by `make_line(id)`; `layout` (which holds the lines alone) ends in row order. The keyboard in a line
// that goes moves to the next line that stays, else to the one before, else to `fallback`.
// Returns whether any line came or went.
template <typename Line, typename Row, typename MakeLine>
bool sync_lines(std::vector<Line>& lines, const std::vector<Row>& rows, QBoxLayout* layout, MakeLine make_line,
                QWidget* fallback) {
    if (same_ids(lines, rows)) return false;
    std::vector<bool> kept(lines.size(), false);
    std::vector<Line> next;
    next.reserve(rows.size());
    for (const Row& row : rows) {
        std::size_t found = 0;
        while (found < lines.size() && (kept[found] || lines[found].id != row.id)) ++found;
        if (found < lines.size()) {
            kept[found] = true;
            next.push_back(lines[found]);
        } else {
            next.push_back(make_line(row.id));
        }
    }
    QWidget* focused = QApplication::focusWidget();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (kept[i] || focused == nullptr || !lines[i].widget->isAncestorOf(focused)) continue;
        QWidget* heir = nullptr;
        for (std::size_t j = i + 1; j < lines.size() && heir == nullptr; ++j) {
            if (kept[j]) heir = lines[j].widget;
        }
        for (std::size_t j = i; j > 0 && heir == nullptr; --j) {
            if (kept[j - 1]) heir = lines[j - 1].widget;
        }
        hand_keyboard_over(focused, heir, fallback);
    }
    for (std::size_t k = 0; k < next.size(); ++k) {
        if (layout->indexOf(next[k].widget) == static_cast<int>(k)) continue;
        layout->removeWidget(next[k].widget);
        layout->insertWidget(static_cast<int>(k), next[k].widget);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!kept[i]) retire_widget(lines[i].widget);
    }
    lines = std::move(next);
    refit_scroll_area(layout->parentWidget());
    return true;
}

}  // namespace brimlet::gui
