#pragma once

#include <QLabel>

namespace brimlet::gui {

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
