#pragma once

#include <QLabel>
#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace brimlet::gui {

// A label whose text wraps at word boundaries. A layout asks a wrapping label for its height at the same few widths
// again and again while it settles (each answer lays the whole text out anew); this one keeps its answers until its
// text or font changes.
//
// With a line limit, at most that many lines show, a word longer than the width breaks where it must, and a text
// that needs more lines ends in "…" and shows whole on hover: a long status never pushes the controls around it
// off the screen.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // 0: no limit (the default).
    void set_max_lines(int lines);
    // Whether the line limit cuts the text at the label's width.
    bool cut() const;

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines that show at this width of text, placed as Qt places a wrapped text's lines.
    struct Lines {
        std::vector<std::pair<int, int>> spans;  // start and length in the text
        std::vector<qreal> tops;
        int height = 0;     // of the lines that show
        bool more = false;  // the text needs more lines than show
    };
    Lines lines_at(int text_width) const;
    int text_width(int width) const;
    int height_of(const Lines& lines) const;

    int max_lines_ = 0;
    mutable QString measured_text_;
    mutable std::map<int, int> heights_;  // by width, for measured_text_
};

}  // namespace brimlet::gui
