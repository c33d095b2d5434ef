#pragma once

#include <QLabel>

class QHelpEvent;

namespace brimlet::gui {

// A label's answer to the pointer resting on it: the whole text when the label shows only part of it, else none.
void show_whole_text_on_hover(QWidget* label, const QHelpEvent& event, bool cut, const QString& text);

// A one-line label whose size never follows its text: a text longer than the label's width ends in "…", and the
// whole text shows on hover. text() is always the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    // Whether the text is longer than the label shows.
    bool elided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brimlet::gui
