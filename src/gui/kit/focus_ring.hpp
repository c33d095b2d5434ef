#pragma once

#include <QPointer>
#include <QWidget>

class QPainter;

namespace brimlet::gui {

// The ring that shows which control has the keyboard: two pixels of the theme's link colour, which stands out at
// 3:1 from the window, the fields and the buttons of both themes, and is neither a button's fill nor the text
// colour that rings a selected button.
inline constexpr int focus_ring_width = 2;
QColor focus_ring_color(const QPalette& palette);
// Draws the ring just inside `rect`.
void draw_focus_ring(QPainter* painter, const QRect& rect, const QPalette& palette);

// Widgets that show the keyboard's place inside themselves (a list marking its current row) set this property to
// true; the window's ring leaves them alone.
inline constexpr const char* own_focus_mark_property = "brimletOwnFocusMark";

// Rings the control that has the keyboard anywhere in `window`, one pixel outside its edge, over whatever lies
// around it (no control's layout leaves room for a ring of its own), clipped to the scrolled area the control
// sits in. It follows the control as it moves, resizes, scrolls or hides. As desktop systems do with their
// keyboard cues, it shows while the keyboard is in use: from the first key pressed in the window until the next
// mouse press there, so that a click on a button leaves no ring behind.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* window);
    // The control it rings now; null while it shows none.
    QWidget* target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* focused);
    void place_soon();
    void place();

    QPointer<QWidget> target_;
    QRect ring_;  // in this widget's coordinates
    bool placing_ = false;
    bool keyboard_in_use_ = false;
};

}  // namespace brimlet::gui
