/*
 * Turns a list of toast appearances into a column of boxes at the top right. The layer's layout
 * holds a pool of boxes that grows when more toasts show at once; each render fills the first ones
 * in order, hides the rest and lists the shown ones in toasts_. A box takes its texts and colours
 * from the appearance, then has its size worked out again from the new text.
 */
#include "gui/toast_layer.hpp"

#include <algorithm>

#include <QVBoxLayout>

#include "gui/icon_font.hpp"
#include "gui/kit/layout.hpp"
#include "gui/kit/qt_bridge.hpp"
#include "gui/widgets.hpp"

namespace brimlet::gui {

namespace {

QString css(const ViewColor& colour) {
    // Expects channels from 0 to 1 and rounds to the nearest whole number: 0.5 gives 127.5 + 0.5 =
    // 128. Nothing is clamped.
    auto channel = [](float value) { return static_cast<int>(value * 255.0f + 0.5f); };
    return QStringLiteral("rgb(%1, %2, %3)").arg(channel(colour.r)).arg(channel(colour.g)).arg(channel(colour.b));
}

}  // namespace

ToastWidget::ToastWidget(QWidget* parent)
    : QFrame(parent), icon_(new QLabel(this)), text_(make_wrapped_label(QString(), 13, this)) {
    setObjectName(QStringLiteral("toast"));
    setMaximumWidth(400);
    icon_->setFont(icon_font(16));
    text_->setObjectName(QStringLiteral("toastText"));
    row(this, gap::regular, {{icon_, 0, Qt::AlignVCenter}, {text_, 1, Qt::AlignVCenter}}, margin::toast);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToastWidget::sizeHint() const {
    const QMargins margins = layout()->contentsMargins();
    const int chrome = margins.left() + margins.right() + icon_->sizeHint().width() + layout()->spacing() + 2;
    const int natural = chrome + text_->fontMetrics().horizontalAdvance(text_->text()) + 1;
    // A text too long for one line stops at the maximum width and wraps, so the height is asked
    // for at the chosen width. A natural width of 520 becomes 400; one of 180 stays 180.
    const int width = std::min(natural, maximumWidth());
    return {width, layout()->totalHeightForWidth(width)};
}

void ToastWidget::render(const ToastAppearance& toast) {
    show_text(icon_, icon_text(toast.glyph));
    show_text(text_, to_qt(toast.text));
    const QString accent = css(toast.accent);
    auto restyle = [](QWidget* widget, const QString& sheet) {
        // Setting a style sheet makes Qt style the widget afresh, so an unchanged one is not set
        // again.
        if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
    };
    restyle(this, QStringLiteral("QFrame#toast { background-color: %1; border: 1px solid %2; border-radius: 8px; }"
                                 "QLabel { background: transparent; border: none; }")
                      .arg(css(toast.background), accent));
    // The accent may be too faint on the toast's own background for a 16 px glyph: its readable shade there.
    restyle(icon_, QStringLiteral("color: %1;").arg(readable_color(toast.accent, qt_color(toast.background), 16).name()));
    restyle(text_, QStringLiteral("color: %1;").arg(css(toast.text_colour)));
    // The fixed size policy makes the size hint the actual size, and the hint depends on the text
    // just set: the layout has to ask for it again.
    updateGeometry();
}

ToastLayer::ToastLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toastLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    column(this, gap::regular, {}, margin::screen)->setAlignment(Qt::AlignRight | Qt::AlignTop);
}

void ToastLayer::render(const std::vector<ToastAppearance>& toasts) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // One widget per toast, made the first time that many show at once and kept for later toasts.
    while (column->count() < static_cast<int>(toasts.size())) column->addWidget(new ToastWidget(this), 0, Qt::AlignRight);
    // These pointers are borrowed: the boxes belong to the layer, and the list holds just those
    // this render shows.
    toasts_.clear();
    for (int i = 0; i < column->count(); ++i) {
        auto* toast = static_cast<ToastWidget*>(column->itemAt(i)->widget());
        const bool shown = i < static_cast<int>(toasts.size());
        if (shown) {
            toast->render(toasts[static_cast<std::size_t>(i)]);
            toasts_.push_back(toast);
        }
        toast->setVisible(shown);
    }
}

}  // namespace brimlet::gui
