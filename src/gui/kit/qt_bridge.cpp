#include "gui/kit/qt_bridge.hpp"

#include <QCoreApplication>
#include <QFrame>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/kit/wrapped_label.hpp"

namespace brimlet::gui {

std::string from_qt(const QString& text) { return text.toStdString(); }

QString css_color(ViewColor color) {
    const QColor c = qt_color(color);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(color.a);
}

void show_index(QComboBox* combo, int index) {
    if (combo->currentIndex() == index) return;
    QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
}

void show_visible(QWidget* widget, bool visible) {
    if (widget->isHidden() == visible) widget->setVisible(visible);
}

// A font and a palette colour rather than a style sheet: a style sheet puts the label under the style-sheet
// style, which is paid again at every polish, size hint and paint.
void show_style(QLabel* label, int pixel_size, std::optional<ViewColor> color) {
    if (label->font().pixelSize() != pixel_size) {
        QFont font = label->font();
        font.setPixelSize(pixel_size);
        label->setFont(font);
    }
    if (color) {
        const QColor wanted = qt_color(*color);
        if (label->palette().color(QPalette::WindowText) != wanted || label->palette().resolveMask() == 0) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, wanted);
            label->setPalette(palette);
        }
    } else if (label->palette().resolveMask() != 0) {
        // Back to the window's text colour, following the theme.
        label->setPalette(QPalette());
    }
}

void refit_scroll_area(QWidget* inside) {
    for (QWidget* widget = inside; widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(widget)) {
            QCoreApplication::postEvent(area, new QEvent(QEvent::LayoutRequest));
            return;
        }
    }
}

QVBoxLayout* scroll_page_column(QScrollArea* area) {
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(area);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(15);
    area->setWidget(content);
    return column;
}

QLabel* make_label(const QString& text, int pixel_size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    show_style(label, pixel_size);
    return label;
}

QLabel* make_wrapped_label(const QString& text, int pixel_size, QWidget* parent) {
    auto* label = new WrappedLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    show_style(label, pixel_size);
    return label;
}

QWidget* make_rule(Qt::Orientation orientation, int thickness, QWidget* parent) {
    // A box of the given thickness with a one-pixel line through its middle.
    auto* box = new QWidget(parent);
    auto* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                                 : static_cast<QBoxLayout*>(new QHBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(box);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    layout->addWidget(line);
    if (orientation == Qt::Horizontal) {
        box->setFixedHeight(thickness);
    } else {
        box->setFixedWidth(thickness);
    }
    return box;
}

}  // namespace brimlet::gui
