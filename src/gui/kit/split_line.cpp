#include "gui/kit/split_line.hpp"

#include <QPainter>
#include <QSplitterHandle>

namespace brimlet::gui {

namespace {

// Paints itself rather than taking a style sheet, which would put every widget of the splitter under the
// style-sheet style.
class LineHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        if (orientation() == Qt::Vertical) {
            const int y = height() / 2;
            painter.drawLine(0, y, width(), y);
        } else {
            const int x = width() / 2;
            painter.drawLine(x, 0, x, height());
        }
    }
};

class LineSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override { return new LineHandle(orientation(), this); }
};

}  // namespace

QSplitter* make_split_line(Qt::Orientation orientation, int grab_width, QWidget* parent) {
    auto* splitter = new LineSplitter(orientation, parent);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(grab_width);
    return splitter;
}

}  // namespace brimlet::gui
