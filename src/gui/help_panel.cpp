/*
 * Shows up to two lines of plain text in labels made once by the constructor; render fills them in
 * order, hides a label that has no line, and hides the whole panel when the list is empty.
 */
#include "gui/help_panel.hpp"

#include <QVBoxLayout>

#include "gui/widgets.hpp"

namespace brimlet::gui {

HelpPanel::HelpPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpPanel"));
    auto* column = new QVBoxLayout(this);
    // In line with the header's controls above, clear of the window's edge.
    column->setContentsMargins(10, 0, 10, 10);
    column->setSpacing(5);
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(this);
        QFont small = label->font();
        small.setPixelSize(12);
        label->setFont(small);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("helpLine%1").arg(i));
        column->addWidget(label);
        labels_.push_back(label);
    }
    setVisible(false);
}

void HelpPanel::render(const std::vector<std::string>& lines) {
    // Runs over the labels, not the lines: a third line would be left out, and going from two
    // lines to one empties and hides the second label.
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        show_text(labels_[i], i < lines.size() ? to_qt(lines[i]) : QString());
        labels_[i]->setVisible(i < lines.size());
    }
    setVisible(!lines.empty());
}

}  // namespace brimlet::gui
