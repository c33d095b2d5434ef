#pragma once

#include <QLabel>
#include <QPushButton>

#include "ui/views/http_request_view/http_view_parts.hpp"

namespace brimlet::gui::http_tab {

// A button showing a lucide glyph beside its label, 4 pixels apart, padding 5 above and below and 10 at the sides.
class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    GlyphButton(const GlyphLabel& content, int glyph_size = 14, int label_size = 14, QWidget* parent = nullptr);
    // Changes the glyph and the label only when they differ.
    void show_content(const GlyphLabel& content);
    QString label_text() const { return label_->text(); }
    QString glyph() const { return glyph_->text(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel* glyph_;
    QLabel* label_;
};

}  // namespace brimlet::gui::http_tab
