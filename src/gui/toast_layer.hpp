#pragma once

#include <vector>

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include "ui/toast.hpp"

namespace brimlet::gui {

// One toast: the kind's glyph and the text in a rounded box bordered in the kind's colour.
class ToastWidget : public QFrame {
    Q_OBJECT
public:
    explicit ToastWidget(QWidget* parent = nullptr);
    void render(const ToastAppearance& toast);
    QString text() const { return text_->text(); }
    // As wide as the text needs up to 400, as high as the wrapped text needs at that width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QLabel* icon_;
    QLabel* text_;
};

// The toasts stacked downwards from the top-right corner, oldest on top; it takes no input.
class ToastLayer : public QWidget {
    Q_OBJECT
public:
    explicit ToastLayer(QWidget* parent = nullptr);
    void render(const std::vector<ToastAppearance>& toasts);
    const std::vector<ToastWidget*>& toasts() const { return toasts_; }

private:
    std::vector<ToastWidget*> toasts_;
};

}  // namespace brimlet::gui
