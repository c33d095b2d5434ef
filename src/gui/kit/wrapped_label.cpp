#include "gui/kit/wrapped_label.hpp"

#include <QEvent>

namespace brimlet::gui {

namespace {
// A layout settles on a handful of widths; a window being resized passes through many, which need not be kept.
constexpr std::size_t kWidthsKept = 16;
}  // namespace

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

int WrappedLabel::heightForWidth(int width) const {
    if (text() != measured_text_ || heights_.size() >= kWidthsKept) {
        heights_.clear();
        measured_text_ = text();
    }
    if (auto known = heights_.find(width); known != heights_.end()) return known->second;
    const int height = QLabel::heightForWidth(width);
    heights_.emplace(width, height);
    return height;
}

void WrappedLabel::changeEvent(QEvent* event) {
    // The font, the style and the margins decide the heights too.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ContentsRectChange) {
        heights_.clear();
    }
    QLabel::changeEvent(event);
}

}  // namespace brimlet::gui
