#pragma once

#include <vector>

#include <QLayout>

namespace brimlet::gui {

// A row that continues on a further line when its width runs out; each line's items are centred vertically.
// With room enough it is exactly a row with the given spacing.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent, int spacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the visible items within `rect` (only measures when `apply` is false); the height used.
    int arrange(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
    int spacing_;
};

}  // namespace brimlet::gui
