/*
 * Carries values between the views and Qt widgets, and gives texts a colour that can be read on
 * their background. show_style and show_named_color keep the named colour and its background role
 * as properties of the widget, and paint with a shade derived from them. recolour_named_texts
 * later reads the properties back and derives the shade for the new palette, so they must hold the
 * named colour and never the shade. The remaining functions build labels, rules and scroll pages
 * with common settings.
 */
#include "gui/kit/qt_bridge.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/kit/layout.hpp"
#include "gui/kit/wrapped_label.hpp"
#include "ui/views/common/view_contrast.hpp"

namespace brimlet::gui {

std::string from_qt(const QString& text) { return text.toStdString(); }

QString css_color(ViewColor color) {
    // Red, green and blue are written as 0 to 255 but alpha as a fraction: 0.55, 0.4, 0 with alpha
    // 1 gives rgba(140, 102, 0, 1).
    const QColor c = qt_color(color);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(color.a);
}

void show_index(QComboBox* combo, int index) {
    if (combo->currentIndex() == index) return;
    // Keeps currentIndexChanged from firing, so its handlers do not take this update for a user's
    // choice.
    QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
}

void show_visible(QWidget* widget, bool visible) {
    // isHidden tells the widget's own flag; isVisible is also false while a parent is hidden, and
    // would have the widget set again on each call.
    if (widget->isHidden() == visible) widget->setVisible(visible);
}

ViewColor view_color(const QColor& color) {
    return {static_cast<float>(color.redF()), static_cast<float>(color.greenF()), static_cast<float>(color.blueF()),
            static_cast<float>(color.alphaF())};
}

// A font and a palette colour rather than a style sheet: a style sheet puts the label under the style-sheet
// style, which is paid again at every polish, size hint and paint.
namespace {

// The colour a label was given by name, and what it is read against; the theme switch works its shade out anew.
constexpr const char* named_color_property = "brimletNamedColor";
constexpr const char* background_role_property = "brimletBackgroundRole";
constexpr const char* background_tint_property = "brimletBackgroundTint";

// A label draws its text in the window-text colour, a button in the button-text one (a glyph button in both).
void show_text_color(QWidget* widget, const QColor& wanted) {
    const bool button = qobject_cast<QAbstractButton*>(widget) != nullptr;
    QPalette palette = widget->palette();
    // A resolve mask of 0 means the colours are all inherited. The wanted one is then set even if
    // it matches at present, or it would change along with the parent's palette.
    if (palette.color(QPalette::WindowText) == wanted && (!button || palette.color(QPalette::ButtonText) == wanted) &&
        palette.resolveMask() != 0) {
        return;
    }
    // The disabled group is left out, so a disabled widget keeps its greyed text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, wanted);
        if (button) palette.setColor(group, QPalette::ButtonText, wanted);
    }
    widget->setPalette(palette);
}

// Meant for widgets that have a named colour, as a role is stored along with it; the tint may be
// absent.
TextBackground stored_background(const QWidget* label) {
    TextBackground background;
    background.role = static_cast<QPalette::ColorRole>(label->property(background_role_property).toInt());
    const QVariant tint = label->property(background_tint_property);
    if (tint.isValid()) background.tint = view_color(tint.value<QColor>());
    return background;
}

}  // namespace

QColor readable_color(ViewColor named, const QColor& background, int pixel_size) {
    ViewColor behind = view_color(background);
    // What lies beneath the background is not known here, so it is taken as opaque.
    behind.a = 1.0f;
    return qt_color(readable_on(named, behind, readable_contrast_for(pixel_size)));
}

QColor readable_color(ViewColor named, const QPalette& palette, TextBackground background, int pixel_size) {
    // The active group is read whatever the window's state, so the shade does not shift when the
    // window loses focus.
    ViewColor behind = view_color(palette.color(QPalette::Active, background.role));
    behind.a = 1.0f;
    // A translucent tint is blended with the palette's colour first, as contrast has to hold
    // against the mixture the text stands on.
    if (background.tint) behind = blend_over(*background.tint, behind);
    return qt_color(readable_on(named, behind, readable_contrast_for(pixel_size)));
}

void show_style(QLabel* label, int pixel_size, std::optional<ViewColor> color, TextBackground background) {
    if (label->font().pixelSize() != pixel_size) {
        QFont font = label->font();
        font.setPixelSize(pixel_size);
        label->setFont(font);
    }
    // Properties are set only when they change: each setting sends the label an event.
    const auto keep = [label](const char* name, const QVariant& value) {
        if (label->property(name) != value) label->setProperty(name, value);
    };
    if (color) {
        keep(named_color_property, qt_color(*color));
        keep(background_role_property, static_cast<int>(background.role));
        keep(background_tint_property, background.tint ? QVariant(qt_color(*background.tint)) : QVariant());
        show_text_color(label, readable_color(*color, QApplication::palette(), background, pixel_size));
    } else {
        // Setting an invalid value removes the property, so recolour_named_texts passes this label
        // by; the role and tint left behind are not read without it.
        keep(named_color_property, QVariant());
        // Back to the window's text colour, following the theme.
        if (label->palette().resolveMask() != 0) label->setPalette(QPalette());
    }
}

void show_named_color(QAbstractButton* button, ViewColor color, TextBackground background) {
    button->setProperty(named_color_property, qt_color(color));
    button->setProperty(background_role_property, static_cast<int>(background.role));
    // The contrast depends on the text size, which is taken from the button's font, so the font
    // has to be set before the colour.
    show_text_color(button, readable_color(color, QApplication::palette(), background, button->font().pixelSize()));
}

// Call this after the application's palette has changed, since the new shades are worked out from
// it. Widgets on hidden pages are covered too, so they are right when they next show.
void recolour_named_texts() {
    const QPalette palette = QApplication::palette();
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qobject_cast<QLabel*>(widget) == nullptr && qobject_cast<QAbstractButton*>(widget) == nullptr) continue;
        const QVariant named = widget->property(named_color_property);
        if (!named.isValid()) continue;
        show_text_color(widget, readable_color(view_color(named.value<QColor>()), palette, stored_background(widget),
                                               widget->font().pixelSize()));
    }
}

void refit_scroll_area(QWidget* inside) {
    for (QWidget* widget = inside; widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(widget)) {
            // Posted rather than sent, so the area is laid out again once control is back in the
            // event loop and the caller has finished its changes. Only the nearest scroll area is
            // told; a null widget, or one outside any area, does nothing.
            QCoreApplication::postEvent(area, new QEvent(QEvent::LayoutRequest));
            return;
        }
    }
}

QVBoxLayout* scroll_page_column(QScrollArea* area) {
    // Lets the content follow the area's width, so the fields added to the returned column stretch
    // with it.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(area);
    QVBoxLayout* fields = column(content, gap::roomy, {}, margin::screen);
    area->setWidget(content);
    return fields;
}

QLabel* make_label(const QString& text, int pixel_size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Left to itself, a QLabel guesses whether its text is rich; as plain text, angle brackets
    // show as typed.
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
    // The casts give both branches one type, which the conditional operator needs.
    auto* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                                 : static_cast<QBoxLayout*>(new QHBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(box);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame draws its line in the foreground role, so this one follows the palette.
    line->setForegroundRole(QPalette::Mid);
    layout->addWidget(line);
    // Only the thickness is fixed; the length is left to the layout that holds the rule.
    if (orientation == Qt::Horizontal) {
        box->setFixedHeight(thickness);
    } else {
        box->setFixedWidth(thickness);
    }
    return box;
}

}  // namespace brimlet::gui
